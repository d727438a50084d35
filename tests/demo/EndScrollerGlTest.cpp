#include "demo/internal/EndScroller.h"
#include "engine/Offscreen.h"
#include "gl/Gl.h"
#include "platform/headless/HeadlessPlatform.h"
#include "tests/support/GlTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Runs the scroller on real Mesa in the demo's 16:9 band. The headless
// backend hands over every presented frame; the fixture keeps the last one
// and requests a stop after `stopAfter` frames, as the window thread would.
class EndScrollerGlTest : public ::testing::TestWithParam<engine::GlChoice> {
protected:
    void SetUp() override
    {
        platform::HeadlessOptions options;
        options.frameSink = [this](const platform::PresentedFrame& frame) {
            const std::size_t bytes =
                static_cast<std::size_t>(frame.width()) * static_cast<std::size_t>(frame.height()) * 4;
            lastFrame.assign(frame.pixels(), frame.pixels() + bytes);
            if (++presented >= stopAfter) status = engine::EscapePressed;
        };
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
        settings.gl = GetParam();
        headless_ = engine::openOffscreen(engine, settings, options);
        ASSERT_NE(headless_, nullptr);
        gl::Viewport(0, 60, 640, 360);  // one unit: 320 pixels across, 180 up
    }

    void TearDown() override
    {
        scroller.releaseFont();
        engine.releaseContext();
    }

    // Left column and top row of the lit pixels of `frame` within rows [from, to).
    static std::pair<int, int> leftTop(const std::vector<std::uint8_t>& frame, int from, int to)
    {
        int left = 1 << 30;
        int top = 1 << 30;
        for (int y = from; y < to; ++y)
            for (int x = 0; x < 640; ++x)
                if (frame[(static_cast<std::size_t>(y) * 640 + static_cast<std::size_t>(x)) * 4] != 0) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
        return {left, top};
    }

    engine::Engine engine;
    platform::HeadlessPlatform* headless_ = nullptr;
    engine::StatusFlags status{0};
    int stopAfter = 1 << 30;
    int presented = 0;
    std::vector<std::uint8_t> lastFrame;
    demo::EndScroller scroller;
};

TEST_P(EndScrollerGlTest, RunsUntilAStopIsRequestedRisingOneStepPerFrame)
{
    stopAfter = 5;
    scroller.run(engine, status);
    EXPECT_EQ(presented, 5);
    EXPECT_FLOAT_EQ(scroller.scrollOffset(), 5 * demo::EndScroller::kStep);
}

TEST_P(EndScrollerGlTest, TableWithoutShownLinesClearsOnceAndReturns)
{
    gl::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    engine.clear(engine::ClearMode::ColorAndDepth);
    gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    const char* const lines[] = {"<E>", "Code"};
    scroller.run(engine, status, lines);
    EXPECT_EQ(presented, 0);
    const std::vector<std::uint8_t> frame = headless_->readPixels();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), std::uint8_t{0}), static_cast<long>(frame.size() / 4 * 3));
}

TEST_P(EndScrollerGlTest, EachLineIsCentredOnItsOwnLengthAndSitsOneSpacingBelowTheLast)
{
    // The first frame is drawn at offset 0: line 0 on the middle row, line 1
    // 0.1 (18 pixels) below.
    stopAfter = 1;
    const char* const lines[] = {"Code", "Greetings go out to", "<E>"};
    scroller.run(engine, status, lines);
    ASSERT_EQ(presented, 1);
    const auto [codeLeft, codeTop] = leftTop(lastFrame, 200, 241);
    const auto [greetLeft, greetTop] = leftTop(lastFrame, 241, 259);
    EXPECT_NEAR(codeLeft, 320 - 0.08 * 320, 3);   // "Code" starts at x = -0.08
    EXPECT_NEAR(greetLeft, 320 - 0.38 * 320, 3);  // "Greetings go out to" at x = -0.38
    EXPECT_NEAR(greetTop - codeTop, 18, 1);
    EXPECT_NEAR(codeTop, 240 - 16, 3);  // a capital rises about 16 pixels above the baseline
}

INSTANTIATE_TEST_SUITE_P(Gl, EndScrollerGlTest, bothGlImplementations(), glTestName);

}  // namespace
