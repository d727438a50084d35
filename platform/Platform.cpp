#include "platform/Platform.h"

#include <chrono>
#include <cstdio>

namespace platform {

namespace {
std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

MillisecondCounter::MillisecondCounter() : startNs_(steadyNanoseconds()) {}

MillisecondCounter MillisecondCounter::virtualClock(int framesPerSecond)
{
    MillisecondCounter counter;
    counter.fps_ = framesPerSecond > 0 ? framesPerSecond : 60;
    return counter;
}

std::uint32_t MillisecondCounter::now() const
{
    if (isVirtual()) {
        // Whole milliseconds of frames * 1000 / fps: every frame adds exactly
        // 1000/fps on average, with no drift over a long capture.
        return static_cast<std::uint32_t>(frames_.load() * 1000 / static_cast<std::uint64_t>(fps_));
    }
    return static_cast<std::uint32_t>((steadyNanoseconds() - startNs_) / 1000000);
}

void MillisecondCounter::framePresented()
{
    if (isVirtual()) frames_.fetch_add(1);
}

Platform::Platform(std::unique_ptr<MillisecondCounter> counter) : counter_(std::move(counter)) {}

void Platform::countPresentedFrame()
{
    counter_->framePresented();
    framesPresented_.fetch_add(1);
}

void Platform::waitForEvents(int timeoutMs)
{
    std::unique_lock lock(wakeMutex_);
    wakeUp_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return woken_; });
    woken_ = false;
}

void Platform::wake()
{
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeUp_.notify_all();
}

bool Platform::scriptedStopDue() const
{
    if (stop_.afterFrames >= 0 && framesPresented_.load() >= stop_.afterFrames) return true;
    return stop_.afterSeconds >= 0 && milliseconds() >= stop_.afterSeconds * 1000.0;
}

void printMessage(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace platform
