#include "platform/AudioDevice.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// A short device buffer keeps the module position the mixer publishes close
// to what is heard.
constexpr Uint16 kBufferFrames = 1024;

// Sound libraries under SDL print their own diagnostics while probing for a
// card; the caller reports the outcome in one line of its own, so standard
// error is parked on /dev/null while the device is opened.
class QuietStandardError {
public:
    QuietStandardError() : saved_(dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStandardError()
    {
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_;
};

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override
    {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string& error)
    {
        QuietStandardError quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initialised_ = true;
        SDL_AudioSpec wanted{};
        wanted.freq = kRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = kChannels;
        wanted.samples = kBufferFrames;
        wanted.callback = &SdlAudioDevice::fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No changes allowed: SDL converts to whatever the hardware wants.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    bool playsOnItsOwn() const override { return true; }

private:
    static void fill(void* self, Uint8* stream, int length)
    {
        const auto frames = static_cast<std::size_t>(length) / (2 * kChannels);
        static_cast<SdlAudioDevice*>(self)->fillBlock(reinterpret_cast<std::int16_t*>(stream), frames);
    }

    // A callback that comes more than two periods late has let the card run dry.
    void fillBlock(std::int16_t* out, std::size_t frames)
    {
        const Uint64 now = SDL_GetPerformanceCounter();
        const Uint64 allowed = SDL_GetPerformanceFrequency() * 3 * frames / kRate;
        if (lastFill_ != 0 && now - lastFill_ > allowed) countUnderrun();
        lastFill_ = now;
        mix(out, frames, false);
    }

    SDL_AudioDeviceID device_ = 0;
    Uint64 lastFill_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> createSoundCardDevice(std::string& error)
{
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open(error)) return nullptr;
    return device;
}

}  // namespace platform
