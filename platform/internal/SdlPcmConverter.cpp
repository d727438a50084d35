#include "platform/internal/PcmConverter.h"

#include <SDL.h>

#include <vector>

namespace platform {

namespace {
SDL_AudioFormat sdlFormat(const PcmFormat& format) { return format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16SYS; }
constexpr int kFrameBytes = 2 * AudioDevice::kChannels;
}  // namespace

struct PcmConverter::State {
    SDL_AudioStream* stream = nullptr;
    PcmFormat format;
};

PcmConverter::PcmConverter() : state_(std::make_unique<State>()) {}

PcmConverter::~PcmConverter() { reset(); }

bool PcmConverter::open(const PcmFormat& format)
{
    reset();
    state_->format = format;
    state_->stream = SDL_NewAudioStream(sdlFormat(format), static_cast<Uint8>(format.channels), format.rate,
                                        AUDIO_S16SYS, AudioDevice::kChannels, AudioDevice::kRate);
    return state_->stream != nullptr;
}

void PcmConverter::reset()
{
    if (state_->stream) SDL_FreeAudioStream(state_->stream);
    state_->stream = nullptr;
}

void PcmConverter::clear() { SDL_AudioStreamClear(state_->stream); }

// SDL's own flush loses the tail at some rates, hence the silence.
void PcmConverter::drain()
{
    const PcmFormat& format = state_->format;
    if (format.rate == AudioDevice::kRate) return;
    std::vector<std::uint8_t> silence(static_cast<std::size_t>(format.rate / 10 * format.frameBytes()),
                                      format.bitsPerSample == 8 ? 0x80 : 0);
    put(silence.data(), silence.size());
}

std::size_t PcmConverter::availableFrames() const
{
    return static_cast<std::size_t>(SDL_AudioStreamAvailable(state_->stream)) / kFrameBytes;
}

void PcmConverter::put(const void* data, std::size_t bytes)
{
    SDL_AudioStreamPut(state_->stream, data, static_cast<int>(bytes));
}

std::size_t PcmConverter::take(std::int16_t* out, std::size_t frames)
{
    const int got = SDL_AudioStreamGet(state_->stream, out, static_cast<int>(frames * kFrameBytes));
    return got > 0 ? static_cast<std::size_t>(got) / kFrameBytes : 0;
}

}  // namespace platform
