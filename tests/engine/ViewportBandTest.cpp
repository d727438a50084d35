/*
 * Checks the arithmetic that fits a 16:9 band into a window and then scales pixel sizes by that
 * band. bandForWindow picks the rectangle and scaledToBand uses its height against 360, the band
 * height of a 640x480 window.
 */
#include "engine/ViewportBand.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewportBand, LargestCentred16By9RectangleOfTheWindow)
{
    // At 1366x768 the height limits the band: 768 * 16 / 9 = 1365.3 gives 1365, and half of the
    // one spare pixel truncates to x = 0. A zero width gives an all-zero band, with no offset of
    // 240.
    const struct {
        int width, height;
        engine::ViewportBand band;
    } cases[] = {
        {640, 480, {0, 60, 640, 360}},  // 4:3: bars above and below, as composed
        {1920, 1440, {0, 180, 1920, 1080}}, {320, 240, {0, 30, 320, 180}},
        {1920, 1080, {0, 0, 1920, 1080}},                                        // 16:9: no bars
        {3840, 2160, {0, 0, 3840, 2160}},   {2560, 1080, {320, 0, 1920, 1080}},  // 21:9: bars at the sides
        {3440, 1440, {440, 0, 2560, 1440}}, {1366, 768, {0, 0, 1365, 768}},  // just wider than 16:9: a one-pixel bar
        {1280, 1024, {0, 152, 1280, 720}},                                   // 5:4
        {641, 480, {0, 60, 641, 360}},  // odd sizes truncate, and bars split evenly
        {7680, 4320, {0, 0, 7680, 4320}},   {0, 480, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const engine::ViewportBand band = engine::bandForWindow(c.width, c.height);
        EXPECT_EQ(band.x, c.band.x);
        EXPECT_EQ(band.y, c.band.y);
        EXPECT_EQ(band.width, c.band.width);
        EXPECT_EQ(band.height, c.band.height);
    }
}

TEST(ViewportBand, PixelSizesScaleWithTheBandHeight)
{
    EXPECT_EQ(engine::scaledToBand(24, engine::bandForWindow(640, 480)), 24);
    EXPECT_EQ(engine::scaledToBand(24, engine::bandForWindow(1920, 1080)), 72);
    EXPECT_EQ(engine::scaledToBand(24, engine::bandForWindow(3840, 2160)), 144);
    EXPECT_EQ(engine::scaledToBand(24, engine::bandForWindow(2560, 1080)),
              72);  // the height sets the scale, bars or not
    EXPECT_EQ(engine::scaledToBand(24, engine::bandForWindow(1366, 768)), 51);  // 51.2 rounds down
    // The band is 180 high here, not 240: 24 * 180 / 360 = 12.
    EXPECT_EQ(engine::scaledToBand(24, engine::bandForWindow(320, 240)), 12);
    // A band of height 0 would scale the size to nothing, so it counts as unscaled.
    EXPECT_EQ(engine::scaledToBand(24, engine::ViewportBand{}), 24) << "no window yet: the composed size";
    EXPECT_EQ(engine::scaledToBand(1, engine::bandForWindow(320, 240)), 1) << "never below one pixel";
}

}  // namespace
