#include "AudioDevice.h"

#include <SDL.h>

namespace platform {

namespace {

// A short device buffer keeps the module position the mixer publishes close
// to what is heard.
constexpr Uint16 kBufferFrames = 1024;

class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override
    {
        if (device_ != 0) SDL_CloseAudioDevice(device_);
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool open(std::string& whyNot)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            whyNot = SDL_GetError();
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
            whyNot = SDL_GetError();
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
        static_cast<SdlAudioDevice*>(self)->mix(reinterpret_cast<std::int16_t*>(stream), frames, false);
    }

    SDL_AudioDeviceID device_ = 0;
    bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> createSdlAudioDevice(std::string& whyNot)
{
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->open(whyNot)) return nullptr;
    return device;
}

}  // namespace platform
