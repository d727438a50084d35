// The demo's single time base: a double in units of 1000 / rate whole
// milliseconds (33 ms at the rate 30), advanced by real elapsed time once per
// presented frame. Owned by the Engine; used by the render thread only.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {

class FrameClock {
public:
    using MillisecondSource = std::function<std::uint32_t()>;

    FrameClock();  // reads a steady millisecond counter started with the process

    void setSource(MillisecondSource source);
    void start(int rate);
    void reset();
    void tick();
    double time() const { return time_; }
    void setTime(double value) { time_ = value; }
    int msPerUnit() const { return msPerUnit_; }

private:
    MillisecondSource now_;
    double time_ = 0.0;
    std::int32_t msPerUnit_ = 33;
    std::uint32_t lastTick_ = 0;
};

}  // namespace engine
