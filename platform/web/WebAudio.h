// The web edition's sound output: the device's mix goes into a ring of
// samples in the program's shared memory, which an AudioWorklet of the page
// plays (page/sorvanel-audio.js). In real time a mixing thread keeps the ring
// a quarter of a second ahead of what is heard, so a thread that loses the
// processor for a while on a busy machine plays no gap; what is heard is the
// worklet's read position less the browser's output latency, and the module
// position the parts follow is the one filed for it. In the page's test mode
// the render thread pulls exactly each frame's share, as a capture does.
// Without a sound output on the page the mix is dropped in real time. Created
// by the web program entry.
#pragma once

#include "platform/AudioDevice.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace platform {

class WebAudioDevice : public AudioDevice {
public:
    static std::unique_ptr<WebAudioDevice> create(bool pulled);
    ~WebAudioDevice() override;

    bool playsOnItsOwn() const override { return !pulled_; }
    std::uint64_t framesAhead() const override;
    // Mixes exactly the next video frame's share of sound at this frame rate
    // into the ring (pulled devices only), waiting while the ring is full; a
    // page without sound output gets none.
    void pullFrame(int framesPerSecond);
    // Stops the mixing thread.
    void finish();

private:
    explicit WebAudioDevice(bool pulled);
    void mixInRealTime();
    // Real time without a sound output: mixes and drops what the clock says is due.
    void dropInRealTime(std::chrono::steady_clock::time_point since, std::uint64_t& dropped);
    void writeToRing(std::size_t frames, bool waitForWave);
    void skipSilenceAhead();
    // Waits a while for room for `frames` frames in the ring; false when the
    // page took none.
    bool waitForRoom(std::size_t frames) const;
    void dropBlock(std::size_t frames);
    std::size_t ringFill() const;

    bool pulled_;
    std::vector<std::int16_t> ring_;
    // Shared with the page: frames read, frames written (both counting up and
    // wrapping), gaps the worklet played as silence (the worklet writes them),
    // and the browser's output latency in frames (the page writes it).
    alignas(16) std::atomic<std::int32_t> indices_[4] = {};
    // Device frames written to the ring or dropped: what framesPlayed counts,
    // less a block being mixed.
    std::atomic<std::uint64_t> accounted_{0};
    // Mixing thread: whether the blocks mixed last were silent, and the ring
    // position that silence began at.
    bool silenceRuns_ = false;
    std::uint32_t silenceFrom_ = 0;
    std::vector<std::int16_t> block_;
    std::uint64_t videoFrames_ = 0;
    std::int32_t underrunsSeen_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace platform
