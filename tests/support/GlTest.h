// Fixture for tests on real OpenGL: an Engine on the headless backend with its
// context current on the test's own thread (no render thread), texture names
// generated and the default GL state set, and the pixels read back. Every GL
// test runs on both implementations of the GL subset: the driver's
// fixed-function GL ("compat") and ours over OpenGL ES 3 ("es").
#pragma once

#include "engine/Engine.h"
#include "engine/Offscreen.h"
#include "gl/Gl.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
// How a test's parameter prints: the implementation's switch name.
inline void PrintTo(GlChoice choice, std::ostream* out) { *out << (choice == GlChoice::Ours ? "es" : "compat"); }
}  // namespace engine

// The implementations a GL test runs on, and their names in the test's name.
inline auto bothGlImplementations() { return ::testing::Values(engine::GlChoice::Driver, engine::GlChoice::Ours); }
inline std::string glImplementationName(engine::GlChoice choice)
{
    return choice == engine::GlChoice::Ours ? "es" : "compat";
}
inline std::string glTestName(const ::testing::TestParamInfo<engine::GlChoice>& info)
{
    return glImplementationName(info.param);
}

// The fixture itself; GlTest below takes the implementation as the test's
// parameter, and fixtures with parameters of their own derive from this.
class GlFixture : public ::testing::Test {
protected:
    virtual engine::GlChoice implementation() const = 0;

    void SetUp() override
    {
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
        settings.gl = implementation();
        adjustSettings(settings);
        headless_ = engine::openOffscreen(engine, settings);
        ASSERT_NE(headless_, nullptr);
    }

    // Tests that run with other engine settings change them here.
    virtual void adjustSettings(engine::EngineSettings&) const {}

    void TearDown() override { engine.releaseContext(); }

    // RGBA of the whole framebuffer, top row first.
    std::vector<std::uint8_t> pixels() const { return headless_->readPixels(); }

    // RGBA of one pixel, (0, 0) the top-left corner.
    std::array<std::uint8_t, 4> pixel(int x, int y) const
    {
        const std::vector<std::uint8_t> all = pixels();
        const size_t at =
            (static_cast<size_t>(y) * static_cast<size_t>(headless_->width()) + static_cast<size_t>(x)) * 4;
        return {all[at], all[at + 1], all[at + 2], all[at + 3]};
    }

    // What a 2D overlay must leave behind for the scene drawn next: lighting
    // on, texturing off, the model-view matrix current.
    static void expectSceneStateRestored()
    {
        EXPECT_TRUE(gl::IsEnabled(GL_LIGHTING));
        EXPECT_FALSE(gl::IsEnabled(GL_TEXTURE_2D));
        GLint mode = 0;
        gl::GetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW);
    }

    int width() const { return headless_->width(); }
    int height() const { return headless_->height(); }

    engine::Engine engine;
    platform::HeadlessPlatform* headless_ = nullptr;
};

// Instantiate with INSTANTIATE_TEST_SUITE_P(Gl, Fixture, bothGlImplementations(), glTestName).
class GlTest : public GlFixture, public ::testing::WithParamInterface<engine::GlChoice> {
protected:
    engine::GlChoice implementation() const override { return GetParam(); }
};
