#include "engine/FrameClock.h"

#include <chrono>

namespace engine {

namespace {
const auto processStart = std::chrono::steady_clock::now();

std::uint32_t millisecondsSinceStart()
{
    const auto elapsed = std::chrono::steady_clock::now() - processStart;
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}
}  // namespace

FrameClock::FrameClock() : now_(millisecondsSinceStart) {}

void FrameClock::setSource(MillisecondSource source) { now_ = std::move(source); }

void FrameClock::start(int rate)
{
    // A rate of zero or below has no unit length; a rate above 1000 would make
    // the unit zero milliseconds. Both keep the unit at least one millisecond.
    if (rate <= 0) return;
    msPerUnit_ = rate > 1000 ? 1 : 1000 / rate;
}

void FrameClock::reset() { lastTick_ = now_(); }

void FrameClock::tick()
{
    const std::uint32_t delta = now_() - lastTick_;  // unsigned: survives a counter wrap
    time_ += static_cast<double>(delta) / static_cast<double>(msPerUnit_);
    lastTick_ = now_();
}

}  // namespace engine
