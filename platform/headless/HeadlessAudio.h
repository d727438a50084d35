// The audio device without a sound card: consumes the mix in real time, or
// exactly as much as its owner pulls (capture mode), optionally recording it
// to a WAV file. Created by the program entry, the tools and the tests.
#pragma once

#include "platform/AudioDevice.h"
#include "platform/headless/WavWriter.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {

struct HeadlessAudioOptions {
    bool pulled = false;  // true: sound advances only through pull()
    std::string wavPath;  // when set, everything played goes to this WAV file
};

// No sound card: a thread consumes the mix in real time, or the owner pulls
// exactly the frames it wants (capture mode, offline rendering).
class HeadlessAudioDevice : public AudioDevice {
public:
    // Null with a reason when the WAV file cannot be created.
    static std::unique_ptr<HeadlessAudioDevice> create(const HeadlessAudioOptions& options, std::string& error);
    ~HeadlessAudioDevice() override;

    bool playsOnItsOwn() const override { return !options_.pulled; }
    // Plays `frames` frames now (pulled devices only).
    void pull(std::size_t frames);
    // Plays exactly the next video frame's share of sound at this frame
    // rate: frame n gets the frames from n * 44100 / fps up to (n + 1) * 44100 / fps.
    void pullFrame(int framesPerSecond);
    // Stops the real-time thread and completes the WAV file; false when
    // writing it failed.
    bool finish();

private:
    explicit HeadlessAudioDevice(HeadlessAudioOptions options);
    void played(const std::int16_t* samples, std::size_t frames) override;
    void consumeInRealTime();

    HeadlessAudioOptions options_;
    WavWriter wav_;
    std::uint64_t videoFrames_ = 0;
    std::vector<std::int16_t> pulledBlock_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace platform
