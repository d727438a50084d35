// A window that changes its size during the show: after the next present the
// engine's band and viewport are the new window's and the fonts rasterise
// again for it, so text drawn then is the very text a window made at that
// size from the start draws. Both GL implementations, on real Mesa.
#include "engine/BitmapFont.h"
#include "engine/Offscreen.h"
#include "engine/ViewportBand.h"
#include "gl/Gl.h"
#include "tests/support/GlTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int kFirst[] = {800, 600};
constexpr int kThen[] = {1000, 400};  // wider than 16:9: bars at the sides

engine::EngineSettings sized(int width, int height, engine::GlChoice gl)
{
    engine::EngineSettings settings;
    engine::defaultSettings(settings);
    settings.width = width;
    settings.height = height;
    settings.gl = gl;
    return settings;
}

// Two lines, proportional and fixed, drawn in the band as the parts draw them.
std::vector<std::uint8_t> drawText(engine::Engine& engine, platform::HeadlessPlatform& headless,
                                   engine::BitmapFont& sans, engine::BitmapFont& mono)
{
    engine.clear(engine::ClearMode::ColorAndDepth);
    sans.drawTextCentred(0.0f, 0.2f, "In the beginning there was a Pixel");
    mono.drawTextCentred(0.0f, -0.4f, "You just saw the demo -> Sorvanel <-");
    return headless.readPixels();
}

std::size_t lit(const std::vector<std::uint8_t>& rgba)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < rgba.size(); i += 4) count += rgba[i] > 128;
    return count;
}

class ResizeGlTest : public ::testing::TestWithParam<engine::GlChoice> {};

TEST_P(ResizeGlTest, AfterAResizeTheBandViewportAndTextAreThoseOfTheNewSize)
{
    std::vector<std::uint8_t> expected;
    {
        engine::Engine engine;
        platform::HeadlessPlatform* headless = engine::openOffscreen(engine, sized(kThen[0], kThen[1], GetParam()));
        ASSERT_NE(headless, nullptr);
        const engine::ViewportBand band = engine.band();
        gl::Viewport(band.x, band.y, band.width, band.height);
        engine::BitmapFont sans, mono;
        ASSERT_TRUE(sans.create(engine, "Arial"));
        ASSERT_TRUE(mono.createFixed(engine, "Courier"));
        expected = drawText(engine, *headless, sans, mono);
        sans.destroy();
        mono.destroy();
        engine.releaseContext();
    }
    ASSERT_GT(lit(expected), 500u);

    engine::Engine engine;
    platform::HeadlessPlatform* headless = engine::openOffscreen(engine, sized(kFirst[0], kFirst[1], GetParam()));
    ASSERT_NE(headless, nullptr);
    const engine::ViewportBand first = engine.band();
    gl::Viewport(first.x, first.y, first.width, first.height);
    engine::BitmapFont sans, mono;
    ASSERT_TRUE(sans.create(engine, "Arial"));
    ASSERT_TRUE(mono.createFixed(engine, "Courier"));
    const std::vector<std::uint8_t> before = drawText(engine, *headless, sans, mono);
    EXPECT_EQ(before.size(), std::size_t(kFirst[0]) * kFirst[1] * 4);

    headless->resizeTo(kThen[0], kThen[1]);
    engine.present();
    EXPECT_EQ(engine.settings().width, kThen[0]);
    EXPECT_EQ(engine.settings().height, kThen[1]);
    const engine::ViewportBand band = engine.band();
    const engine::ViewportBand wanted = engine::bandForWindow(kThen[0], kThen[1]);
    EXPECT_EQ(band.x, wanted.x);
    EXPECT_EQ(band.width, wanted.width);
    EXPECT_EQ(band.height, wanted.height);
    GLint viewport[4] = {};
    gl::GetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], band.x);
    EXPECT_EQ(viewport[1], band.y);
    EXPECT_EQ(viewport[2], band.width);
    EXPECT_EQ(viewport[3], band.height);

    const std::vector<std::uint8_t> after = drawText(engine, *headless, sans, mono);
    ASSERT_EQ(after.size(), expected.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < after.size(); i += 4) differing += after[i] != expected[i];
    EXPECT_EQ(differing, 0u) << "of " << lit(expected) << " lit pixels";

    // The same size again changes nothing.
    headless->resizeTo(kThen[0], kThen[1]);
    engine.present();
    EXPECT_EQ(drawText(engine, *headless, sans, mono), after);
    sans.destroy();
    mono.destroy();
    engine.releaseContext();
}

INSTANTIATE_TEST_SUITE_P(Gl, ResizeGlTest, bothGlImplementations(), glTestName);

}  // namespace
