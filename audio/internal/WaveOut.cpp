#include "audio/internal/WaveOut.h"

#include "platform/AudioDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace audio {

namespace {
constexpr int kCloseAttempts = 40;
constexpr auto kCloseWait = std::chrono::milliseconds(100);
constexpr auto kQueueWait = std::chrono::milliseconds(1);
constexpr int kMaxInFlight = 3;
}  // namespace

bool WaveOut::openWave(int bitsPerSample, int channels, int rate)
{
    closeWave();
    queued_ = 0;
    platform::AudioDevice* device = platform::audioDevice();
    if (!device) return false;
    const platform::PcmFormat format{rate, bitsPerSample, channels};
    if (!device->openWave(format, [this](int buffer) { bufferDone(buffer); })) return false;
    for (Buffer& buffer : buffers_) {
        buffer.data.assign(kBufferBytes, 0);
        buffer.inUse = 0;
    }
    device_ = device;
    return true;
}

void WaveOut::writeWave(const std::uint8_t* data, std::size_t length)
{
    if (!device_ || !data || length == 0) return;
    while (queued_.load() >= kMaxInFlight) std::this_thread::sleep_for(kQueueWait);
    const int index = freeBuffer();
    if (index < 0) return;
    Buffer& buffer = buffers_[static_cast<std::size_t>(index)];
    length = std::min(length, kBufferBytes);
    std::memcpy(buffer.data.data(), data, length);
    buffer.inUse = 1;
    queued_.fetch_add(1);
    if (!device_->queueWave(index, buffer.data.data(), length)) bufferDone(index);
}

void WaveOut::closeWave()
{
    if (!device_) return;
    // A device that plays by itself gets its chance to finish; one that is
    // pulled cannot advance while we wait here, so it is reset at once.
    for (int attempt = 1; attempt < kCloseAttempts && device_->playsOnItsOwn() && device_->waveBusy(); ++attempt)
        std::this_thread::sleep_for(kCloseWait);
    // Closing drops whatever the device still holds: no buffer is freed
    // while it could still be read.
    device_->closeWave();
    device_ = nullptr;
    for (Buffer& buffer : buffers_) {
        buffer.data = {};
        buffer.inUse = 0;
    }
    queued_ = 0;
}

void WaveOut::resetWave()
{
    if (device_) device_->resetWave();
}

void WaveOut::setStreaming(bool streaming)
{
    if (device_) device_->holdForWave(streaming);
}

bool WaveOut::playsOnItsOwn() const { return !device_ || device_->playsOnItsOwn(); }

void WaveOut::bufferDone(int buffer)
{
    if (buffer < 0 || buffer >= kBuffers) return;
    buffers_[static_cast<std::size_t>(buffer)].inUse = 0;
    queued_.fetch_sub(1);
}

// The free buffer with the highest number, or -1.
int WaveOut::freeBuffer() const
{
    for (int index = kBuffers - 1; index >= 0; --index)
        if (buffers_[static_cast<std::size_t>(index)].inUse.load() == 0) return index;
    return -1;
}

}  // namespace audio
