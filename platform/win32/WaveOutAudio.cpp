// The sound card on Windows through wave-out: the device's 44100 Hz 16-bit
// stereo mix goes out in a ring of buffers, each refilled on a thread of its
// own as soon as the driver has played it (CALLBACK_EVENT).
#include "platform/AudioDevice.h"

#include <windows.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace platform {

namespace {

// Four buffers of 1024 frames: 93 ms of sound queued, a block of 23 ms
// mixed at a time, so the module position the mixer publishes stays close
// to what is heard.
constexpr std::size_t kBufferFrames = 1024;
constexpr int kBuffers = 4;

std::string waveOutReason(MMRESULT result)
{
    wchar_t text[MAXERRORLENGTH] = {};
    waveOutGetErrorTextW(result, text, MAXERRORLENGTH);
    std::string reason;
    for (const wchar_t* c = text; *c; ++c) reason.push_back(*c < 128 ? char(*c) : '?');
    return reason.empty() ? "wave-out error " + std::to_string(result) : reason;
}

class WaveOutAudioDevice : public AudioDevice {
public:
    ~WaveOutAudioDevice() override
    {
        running_ = false;
        if (done_) SetEvent(done_);
        if (thread_.joinable()) thread_.join();
        if (device_) {
            waveOutReset(device_);
            for (WAVEHDR& header : headers_)
                if (header.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(device_, &header, sizeof header);
            waveOutClose(device_);
        }
        if (done_) CloseHandle(done_);
    }

    bool open(std::string& error)
    {
        if (waveOutGetNumDevs() == 0) {
            error = "no wave-out device";
            return false;
        }
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = kChannels;
        format.nSamplesPerSec = kRate;
        format.wBitsPerSample = 16;
        format.nBlockAlign = WORD(kChannels * 2);
        format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
        done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        const MMRESULT opened =
            waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(done_), 0, CALLBACK_EVENT);
        if (opened != MMSYSERR_NOERROR) {
            device_ = nullptr;
            error = waveOutReason(opened);
            return false;
        }
        for (int i = 0; i < kBuffers; ++i) {
            samples_[i].assign(kBufferFrames * kChannels, 0);
            WAVEHDR& header = headers_[i];
            header.lpData = reinterpret_cast<LPSTR>(samples_[i].data());
            header.dwBufferLength = DWORD(samples_[i].size() * sizeof(std::int16_t));
            waveOutPrepareHeader(device_, &header, sizeof header);
        }
        running_ = true;
        thread_ = std::thread([this] { play(); });
        return true;
    }

    bool playsOnItsOwn() const override { return true; }

private:
    // Fills every buffer the driver has handed back and queues it again; a
    // moment with none of them queued is a gap the listener heard.
    void play()
    {
        for (int i = 0; i < kBuffers; ++i) queue(i);
        while (running_) {
            WaitForSingleObject(done_, INFINITE);
            if (!running_) break;
            int queued = 0;
            for (const WAVEHDR& header : headers_) queued += (header.dwFlags & WHDR_DONE) == 0;
            if (queued == 0) countUnderrun();
            for (int i = 0; i < kBuffers; ++i)
                if (headers_[i].dwFlags & WHDR_DONE) queue(i);
        }
    }

    void queue(int index)
    {
        mix(samples_[index].data(), kBufferFrames, false);
        headers_[index].dwFlags &= ~DWORD(WHDR_DONE);
        waveOutWrite(device_, &headers_[index], sizeof headers_[index]);
    }

    HWAVEOUT device_ = nullptr;
    HANDLE done_ = nullptr;
    std::array<WAVEHDR, kBuffers> headers_{};
    std::array<std::vector<std::int16_t>, kBuffers> samples_;
    std::atomic<bool> running_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<AudioDevice> createSoundCardDevice(std::string& error)
{
    auto device = std::make_unique<WaveOutAudioDevice>();
    if (!device->open(error)) return nullptr;
    return device;
}

}  // namespace platform
