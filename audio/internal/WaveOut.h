// The wave output: four fixed 18432-byte buffers queued to the audio device's
// wave voice, at most three in flight. Owned by the Mp3Player: writeWave runs
// on its streaming thread, the completion on the device's mixing thread.
#pragma once

#include "platform/AudioDevice.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace audio {

class WaveOut {
public:
    static constexpr int kBuffers = 4;
    static constexpr std::size_t kBufferBytes = 18432;

    WaveOut() = default;
    ~WaveOut() { closeWave(); }
    WaveOut(const WaveOut&) = delete;
    WaveOut& operator=(const WaveOut&) = delete;

    // Opens the device's wave voice for linear PCM; false when there is no
    // device, the voice is taken or the format cannot be played.
    bool openWave(int bitsPerSample, int channels, int rate);
    // Queues `length` bytes (at most one buffer; more are cut off) after
    // waiting while more than two buffers are queued.
    void writeWave(const std::uint8_t* data, std::size_t length);
    // Waits up to about four seconds for the device to play what is queued,
    // then drops the rest and frees the buffers.
    void closeWave();
    // Hands every queued buffer back at once, as if played.
    void resetWave();
    // While set, the device treats a lack of data as a gap to wait for (when
    // pulled) or count as an underrun, not as the end of the sound.
    void setStreaming(bool streaming);
    // True when sound advances without anyone pulling it.
    bool playsOnItsOwn() const;

    bool isOpen() const { return device_ != nullptr; }
    int queued() const { return queued_.load(); }

private:
    struct Buffer {
        std::vector<std::uint8_t> data;
        std::atomic<int> inUse{0};
    };

    void bufferDone(int buffer);  // the device's completion notification
    int freeBuffer() const;

    std::array<Buffer, kBuffers> buffers_;
    std::atomic<int> queued_{0};
    platform::AudioDevice* device_ = nullptr;
};

}  // namespace audio
