// The show drawn through both implementations of the GL subset - the
// driver's fixed-function GL and ours over OpenGL ES 3 - from the build's own
// DATA.XBQ at 640 x 480 and 1920 x 1080: every moment of the table agrees to
// at least 40 dB PSNR over the band. The figure for each is printed.
#include "tests/demo/ShowShots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

namespace {

using shots::Image;
using shots::Shot;
using shots::Stage;

struct Moment {
    Shot shot;
    const char* name;
};
constexpr Moment kMoments[] = {
    {Shot::StoryIntro, "story intro text"},
    {Shot::TitleFog, "title opening in fog"},
    {Shot::TitleZoom, "title logo zooming"},
    {Shot::TitleLogo, "title with the logo"},
    {Shot::TitleCut, "title cut"},
    {Shot::Scene, "cave with its water"},
    {Shot::WhiteFrame, "white frame"},
    {Shot::ClosingMorph, "closing scene, morph"},
    {Shot::ClosingFade, "closing scene, fade"},
    {Shot::Scroller, "scroller"},
};
constexpr double kMinPsnr = 40.0;

std::vector<Image> shootAll(int width, int height, engine::GlChoice gl)
{
    Stage stage(width, height, gl);
    EXPECT_TRUE(stage.ready());
    std::vector<Image> images;
    if (!stage.ready()) return images;
    for (const Moment& moment : kMoments) images.push_back(stage.shoot(moment.shot));
    return images;
}

TEST(BothGl, TheShowLooksTheSameThroughOurGl)
{
    const struct {
        int width, height, bandTop, bandRows;
    } sizes[] = {{640, 480, 60, 360}, {1920, 1080, 0, 1080}};
    for (const auto& size : sizes) {
        const std::vector<Image> driver = shootAll(size.width, size.height, engine::GlChoice::Driver);
        const std::vector<Image> ours = shootAll(size.width, size.height, engine::GlChoice::Ours);
        ASSERT_EQ(driver.size(), std::size(kMoments));
        ASSERT_EQ(ours.size(), std::size(kMoments));
        for (std::size_t i = 0; i < std::size(kMoments); ++i) {
            SCOPED_TRACE(std::string(kMoments[i].name) + " at " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            const double figure = shots::psnr(driver[i], size.bandTop,
                                              shots::rowsOf(ours[i], size.bandTop, size.bandRows), size.bandRows);
            std::printf("%4dx%-5d %-22s %5.1f dB\n", size.width, size.height, kMoments[i].name, figure);
            EXPECT_GE(figure, kMinPsnr);
        }
    }
}

}  // namespace
