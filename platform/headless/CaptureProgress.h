// The progress lines of a capture on standard error: demo time captured (of
// the total when the run has a scripted end), frames, speed against real
// time and time left, and one summary line at the end. On a terminal the
// line is rewritten in place; elsewhere (a pipe, a CI log) a new line comes
// at every tenth of the total, or every 30 s of demo time without a total.
// The program entry feeds it and prints what it returns.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class CaptureProgress {
public:
    static constexpr double kTerminalInterval = 0.5;  // wall seconds between rewrites
    static constexpr double kEndlessInterval = 30.0;  // demo seconds between lines without a total

    // `totalSeconds` of demo time the capture covers; 0 or less: until stopped.
    CaptureProgress(double totalSeconds, bool onTerminal) : total_(totalSeconds), terminal_(onTerminal) {}

    // After a frame: `capturedSeconds` of demo time in `frames` frames,
    // `wallSeconds` since the capture began. The text to write now, or empty.
    std::string update(double capturedSeconds, long long frames, double wallSeconds);
    // The closing line, ending the progress line on a terminal first.
    std::string summary(const std::string& file, double capturedSeconds, long long frames, std::uintmax_t bytes,
                        double wallSeconds) const;

private:
    std::string line(double capturedSeconds, long long frames, double wallSeconds) const;
    bool due(double capturedSeconds, double wallSeconds);

    double total_;
    bool terminal_;
    bool shown_ = false;      // a terminal line is on screen
    double lastWall_ = 0.0;   // when the terminal line was last written
    long long nextMark_ = 1;  // the next tenth (or 30-s mark) that gets a line
};

// "m:ss", or "h:mm:ss" from an hour on; whole seconds, rounded down.
std::string formatDuration(double seconds);

}  // namespace platform
