// Fixture for tests on real OpenGL: an Engine on the headless backend with its
// context current on the test's own thread (no render thread), texture names
// generated and the default GL state set, and the pixels read back.
#pragma once

#include "engine/Engine.h"
#include "engine/Offscreen.h"
#include "gl/Gl.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

class GlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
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
