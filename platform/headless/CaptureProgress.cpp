/*
 * Builds the progress text of a capture and decides when it is worth writing; printing is left to
 * the caller. update asks due first, which also records the time or mark just used, and only then
 * formats a line. Terminal output is paced by wall time, other output by captured time. Speed and
 * time left come from the ratio of the two.
 */
#include "platform/headless/CaptureProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

namespace {

constexpr char kClearToEnd[] = "\x1b[K";

// The pattern must hold exactly one conversion for a double; text beyond 63 characters is cut off.
std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string formatSize(std::uintmax_t bytes)
{
    const double value = double(bytes);
    return value >= 1e6 ? format("%.1f MB", value / 1e6) : format("%.0f kB", value / 1e3);
}

// Demo seconds per wall second; wall time below a millisecond counts as one.
double speed(double capturedSeconds, double wallSeconds) { return capturedSeconds / std::max(wallSeconds, 1e-3); }

}  // namespace

std::string formatDuration(double seconds)
{
    // Negative input counts as zero. 3725.9 seconds gives 1:02:05.
    const auto whole = static_cast<long long>(std::max(0.0, std::floor(seconds)));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

std::string CaptureProgress::update(double capturedSeconds, long long frames, double wallSeconds)
{
    if (!due(capturedSeconds, wallSeconds)) return {};
    const std::string text = line(capturedSeconds, frames, wallSeconds);
    if (!terminal_) return text + "\n";
    shown_ = true;
    // Without a newline the next update returns to the same row; clearing to the end removes the
    // tail of a longer previous line.
    return "\r" + text + kClearToEnd;
}

bool CaptureProgress::due(double capturedSeconds, double wallSeconds)
{
    if (terminal_) {
        // The first line is not held back, as nothing is shown yet.
        if (shown_ && wallSeconds - lastWall_ < kTerminalInterval) return false;
        lastWall_ = wallSeconds;
        return true;
    }
    const bool endless = total_ <= 0.0;
    const double fraction = endless ? capturedSeconds / kEndlessInterval : capturedSeconds / total_ * 10.0;
    // The small addition keeps a mark from being missed when division lands just below a whole
    // number. With a total of 60, 6 seconds gives mark 1.
    const auto mark = static_cast<long long>(std::floor(fraction + 1e-9));
    if (mark < nextMark_ || (!endless && nextMark_ > 10)) return false;
    // A jump over several marks yields one line: going from 5 to 20 seconds of 60 reports mark 3
    // and waits for 4. Past mark 10 a run with a total stays quiet.
    nextMark_ = mark + 1;
    return true;
}

std::string CaptureProgress::line(double capturedSeconds, long long frames, double wallSeconds) const
{
    const double rate = speed(capturedSeconds, wallSeconds);
    std::string text = "capturing " + formatDuration(capturedSeconds);
    if (total_ > 0.0) {
        const double percent = std::min(100.0, std::floor(capturedSeconds / total_ * 100.0 + 1e-9));
        text += " of " + formatDuration(total_) + format(" (%.0f %%)", percent);
    }
    text += ", " + std::to_string(frames) + " frames, " + format("%.1fx real time", rate);
    // 15 of 60 seconds captured in 5 is 3x, leaving 45 / 3 = 15 seconds. A zero rate has no
    // estimate and would divide by zero.
    if (total_ > 0.0 && rate > 0.0)
        text += ", " + formatDuration(std::max(0.0, total_ - capturedSeconds) / rate) + " left";
    return text;
}

std::string CaptureProgress::summary(const std::string& file, double capturedSeconds, long long frames,
                                     std::uintmax_t bytes, double wallSeconds) const
{
    // Wipes the progress line so the summary takes its place; without one, no control codes reach
    // a pipe or log.
    std::string text = shown_ ? std::string("\r") + kClearToEnd : std::string();
    text += "captured " + file + ": " + formatDuration(capturedSeconds) + " of demo, " + std::to_string(frames) +
            " frames, " + formatSize(bytes) + ", in " + formatDuration(wallSeconds) +
            format(" (%.1fx real time)\n", speed(capturedSeconds, wallSeconds));
    return text;
}

}  // namespace platform
