// The show at other window sizes on real Mesa with the build's own DATA.XBQ:
// a scene frame, a story-intro frame, a title frame with its logo and a
// scroller frame drawn at 640 x 480 and at three times that size (and at
// 1920 x 1080, a 16:9 window, over the band) agree once the larger picture
// is box-filtered down; the black bars sit where the window's shape puts them.
#include "gl/Gl.h"
#include "tests/demo/ShowShots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace {

using shots::Image;
using shots::psnr;
using shots::Shot;
using shots::Stage;

constexpr Shot kShots[] = {Shot::Scene, Shot::StoryIntro, Shot::TitleLogo, Shot::Scroller};
constexpr const char* kShotNames[] = {"cave scene", "story intro", "title with logo", "scroller"};

std::vector<Image> shootAll(int width, int height)
{
    Stage stage(width, height);
    EXPECT_TRUE(stage.ready());
    std::vector<Image> images;
    if (!stage.ready()) return images;
    for (const Shot shot : kShots) images.push_back(stage.shoot(shot));
    return images;
}

// The image shrunk by a whole factor, each pixel the mean of its square.
Image boxDown(const Image& image, int factor)
{
    Image small{image.width / factor, image.height / factor, {}};
    small.rgba.resize(std::size_t(small.width) * std::size_t(small.height) * 4);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += image.rgba[(std::size_t(y * factor + dy) * std::size_t(image.width) +
                                           std::size_t(x * factor + dx)) *
                                              4 +
                                          std::size_t(c)];
                small.rgba[(std::size_t(y) * std::size_t(small.width) + std::size_t(x)) * 4 + std::size_t(c)] =
                    std::uint8_t((sum + factor * factor / 2) / (factor * factor));
            }
    return small;
}

// Each pixel the mean of the square of (2 radius + 1) pixels around it,
// clipped at the edges.
Image smoothed(const Image& image, int radius)
{
    Image out{image.width, image.height, std::vector<std::uint8_t>(image.rgba.size())};
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 4; ++c) {
                int sum = 0, count = 0;
                for (int sy = std::max(0, y - radius); sy <= std::min(image.height - 1, y + radius); ++sy)
                    for (int sx = std::max(0, x - radius); sx <= std::min(image.width - 1, x + radius); ++sx, ++count)
                        sum += image.rgba[(std::size_t(sy) * std::size_t(image.width) + std::size_t(sx)) * 4 +
                                          std::size_t(c)];
                out.rgba[(std::size_t(y) * std::size_t(image.width) + std::size_t(x)) * 4 + std::size_t(c)] =
                    std::uint8_t((sum + count / 2) / count);
            }
    return out;
}

// The pictures are compared for composition - what sits where, how large,
// how bright - not for the aliasing of edges: 1-bit glyphs and polygon edges
// drawn at three times the size and filtered down are smoother than those
// drawn at 640 x 480. Both sides are therefore smoothed over 5 x 5 pixels
// before the PSNR is taken. Text a few pixels off its place, glyphs of the
// wrong size or a shifted band fall well below the threshold.
constexpr int kSmoothing = 2;
constexpr double kMinPsnr = 32.0;

TEST(AnySize, ThreeTimesTheSizeShowsTheSamePicture)
{
    const std::vector<Image> composed = shootAll(640, 480);
    const std::vector<Image> large = shootAll(1920, 1440);
    const std::vector<Image> wide = shootAll(1920, 1080);
    ASSERT_EQ(composed.size(), std::size(kShots));
    ASSERT_EQ(large.size(), std::size(kShots));
    ASSERT_EQ(wide.size(), std::size(kShots));
    for (std::size_t i = 0; i < std::size(kShots); ++i) {
        SCOPED_TRACE(kShotNames[i]);
        const Image largeDown = boxDown(large[i], 3);
        const Image wideDown = boxDown(wide[i], 3);
        const Image reference = smoothed(composed[i], kSmoothing);
        const double whole = psnr(reference, 0, smoothed(largeDown, kSmoothing), 480);
        const double band = psnr(reference, 60, smoothed(wideDown, kSmoothing), 360);
        std::printf("%-16s 1920x1440: %.1f dB, 1920x1080 over the band: %.1f dB\n", kShotNames[i], whole, band);
        EXPECT_GE(whole, kMinPsnr);
        EXPECT_GE(band, kMinPsnr);
    }
}

TEST(AnySize, BarsFollowTheShapeOfTheWindow)
{
    const struct {
        int width, height;
        int bandLeft, bandTop, bandRight, bandBottom;  // pixels, (0, 0) the top-left corner
    } cases[] = {
        {640, 480, 0, 60, 640, 420},   // 4:3: above and below
        {640, 360, 0, 0, 640, 360},    // 16:9: none
        {840, 360, 100, 0, 740, 360},  // 21:9: at the sides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Stage stage(c.width, c.height);
        ASSERT_TRUE(stage.ready());
        const Image frame = stage.shoot(Shot::Scene);
        // Mean brightness of each column and row: lit inside the band, black outside.
        std::vector<double> columns(std::size_t(c.width)), rows(std::size_t(c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x) {
                const std::size_t at = (std::size_t(y) * std::size_t(c.width) + std::size_t(x)) * 4;
                const double value = (frame.rgba[at] + frame.rgba[at + 1] + frame.rgba[at + 2]) / 3.0;
                columns[std::size_t(x)] += value / c.height;
                rows[std::size_t(y)] += value / c.width;
            }
        for (int x = 0; x < c.width; ++x)
            if (x < c.bandLeft || x >= c.bandRight) {
                EXPECT_EQ(columns[std::size_t(x)], 0.0) << "column " << x;
            }
        for (int y = 0; y < c.height; ++y)
            if (y < c.bandTop || y >= c.bandBottom) {
                EXPECT_EQ(rows[std::size_t(y)], 0.0) << "row " << y;
            }
        // The band's edge rows and columns show the scene.
        EXPECT_GT(columns[std::size_t(c.bandLeft)], 5.0);
        EXPECT_GT(columns[std::size_t(c.bandRight - 1)], 5.0);
        EXPECT_GT(rows[std::size_t(c.bandTop)], 5.0);
        EXPECT_GT(rows[std::size_t(c.bandBottom - 1)], 5.0);

        // A white clear (the title's cuts, the white frame) covers the bars too.
        gl::ClearColor(1, 1, 1, 1);
        stage.engine().clear(engine::ClearMode::ColorAndDepth);
        gl::ClearColor(0, 0, 0, 1);
        const Image white = stage.framebuffer();
        EXPECT_EQ(*std::min_element(white.rgba.begin(), white.rgba.end()), 255);
    }
}

}  // namespace
