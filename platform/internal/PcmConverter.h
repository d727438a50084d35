// Converts one voice's PCM to the audio device's 44100 Hz 16-bit stereo,
// resampling when the rates differ. The mixer in AudioDevice.cpp owns one per
// voice. Natively SDL's audio stream does it (SdlPcmConverter.cpp); the web
// and Windows editions, which have no SDL, have their own
// (LinearPcmConverter.cpp).
#pragma once

#include "platform/AudioDevice.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

class PcmConverter {
public:
    PcmConverter();
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // Starts over for input in `format`; false when it cannot be converted.
    bool open(const PcmFormat& format);
    void reset();  // closes: nothing is converted until the next open
    void clear();  // drops what is held, keeps the format
    // Pushes out what the resampler holds back by following it with 100 ms
    // of silence.
    void drain();
    std::size_t availableFrames() const;
    void put(const void* data, std::size_t bytes);
    // Takes up to `frames` converted frames; returns how many it took.
    std::size_t take(std::int16_t* out, std::size_t frames);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
