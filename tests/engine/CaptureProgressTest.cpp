// The capture's progress lines: in place on a terminal at a bounded pace, one
// per tenth of the total in a log, every 30 s of demo time without a total,
// and the closing summary.
#include "platform/headless/CaptureProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CaptureProgress;

// Feeds one frame per demo step at `speed` times real time and collects
// every text the progress gives.
std::vector<std::string> feed(CaptureProgress& progress, double seconds, int fps, double speed)
{
    std::vector<std::string> written;
    for (long long frame = 1; frame <= static_cast<long long>(seconds * fps); ++frame) {
        const double captured = double(frame) / fps;
        std::string text = progress.update(captured, frame, captured / speed);
        if (!text.empty()) written.push_back(std::move(text));
    }
    return written;
}

TEST(CaptureProgress, LinesPerRun)
{
    struct Case {
        const char* name;
        double total;
        bool terminal;
        double seconds;  // demo time captured
        int fps;
        double speed;
        std::size_t lines;
    };
    const Case cases[] = {
        {"log, 10 % steps", 270.0, false, 270.0, 30, 4.0, 10},
        {"log, stopped at a third", 270.0, false, 90.0, 30, 4.0, 3},
        {"log, past the total", 10.0, false, 12.0, 30, 4.0, 10},
        {"log, no total: every 30 s", 0.0, false, 95.0, 30, 4.0, 3},
        // 60 s of demo at 3x is 20 s of wall time, a frame every 1/75 s: a
        // rewrite every 38th frame, 40 in all.
        {"terminal, fast", 270.0, true, 60.0, 25, 3.0, 40},
        // A frame every 1/15 s: every 8th frame of 90.
        {"terminal, slow", 270.0, true, 3.0, 30, 0.5, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureProgress progress(c.total, c.terminal);
        const std::vector<std::string> lines = feed(progress, c.seconds, c.fps, c.speed);
        EXPECT_EQ(lines.size(), c.lines);
        for (const std::string& line : lines) {
            if (c.terminal) {
                EXPECT_EQ(line.front(), '\r') << line;
                EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            } else {
                EXPECT_EQ(line.back(), '\n') << line;
                EXPECT_EQ(line.find('\r'), std::string::npos) << line;
            }
        }
    }
}

TEST(CaptureProgress, LineSaysTimeFramesSpeedAndTimeLeft)
{
    CaptureProgress progress(270.0, false);
    const std::vector<std::string> lines = feed(progress, 27.0, 60, 3.0);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "capturing 0:27 of 4:30 (10 %), 1620 frames, 3.0x real time, 1:21 left\n");

    CaptureProgress endless(0.0, false);
    const std::vector<std::string> open = feed(endless, 30.0, 60, 2.0);
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0], "capturing 0:30, 1800 frames, 2.0x real time\n");
}

TEST(CaptureProgress, SummaryEndsTheTerminalLine)
{
    CaptureProgress log(185.0, false);
    EXPECT_EQ(log.summary("demo.mp4", 185.2, 926, 12345678, 61.9),
              "captured demo.mp4: 3:05 of demo, 926 frames, 12.3 MB, in 1:01 (3.0x real time)\n");

    CaptureProgress terminal(185.0, true);
    EXPECT_FALSE(terminal.update(0.2, 1, 0.1).empty());
    const std::string summary = terminal.summary("a.mp4", 1.5, 36, 48000, 0.75);
    EXPECT_EQ(summary, "\r\x1b[Kcaptured a.mp4: 0:01 of demo, 36 frames, 48 kB, in 0:00 (2.0x real time)\n");
}

TEST(CaptureProgress, DurationsPastAnHourShowHours)
{
    EXPECT_EQ(platform::formatDuration(59.9), "0:59");
    EXPECT_EQ(platform::formatDuration(3725.0), "1:02:05");
    EXPECT_EQ(platform::formatDuration(-1.0), "0:00");
}

}  // namespace
