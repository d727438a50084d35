// The web edition's sound output: the device's mix goes into a ring of
// samples in the program's shared memory, which an AudioWorklet of the page
// plays (page/sorvanel-audio.js). In real time a mixing thread keeps the ring
// a short way ahead of what is heard, as a sound card's callback would; in the
// page's test mode the render thread pulls exactly each frame's share, as a
// capture does. Created by the web program entry.
#pragma once

#include "platform/AudioDevice.h"

#include <atomic>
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
    // Mixes exactly the next video frame's share of sound at this frame rate
    // into the ring (pulled devices only), waiting while the ring is full; a
    // page without sound output gets none.
    void pullFrame(int framesPerSecond);
    // Stops the mixing thread.
    void finish();

private:
    explicit WebAudioDevice(bool pulled);
    void mixInRealTime();
    void writeToRing(std::size_t frames, bool waitForWave);
    // Waits a while for room for `frames` frames in the ring; false when the
    // page took none.
    bool waitForRoom(std::size_t frames) const;
    void dropBlock(std::size_t frames);
    std::size_t ringFill() const;

    bool pulled_;
    std::vector<std::int16_t> ring_;
    // Shared with the page's worklet: frames read, frames written (both
    // counting up and wrapping), gaps the worklet played as silence.
    alignas(16) std::atomic<std::int32_t> indices_[4] = {};
    std::vector<std::int16_t> block_;
    std::uint64_t videoFrames_ = 0;
    std::int32_t underrunsSeen_ = 0;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace platform
