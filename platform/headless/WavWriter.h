// The headless audio device's recording: 44100 Hz 16-bit stereo PCM written
// to a WAV file as it plays. Used by HeadlessAudioDevice only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

// Writes 44100 Hz 16-bit stereo PCM to a WAV file, the header completed at close.
class WavWriter {
public:
    ~WavWriter();
    bool open(const std::string& path, std::string& error);
    void write(const std::int16_t* samples, std::size_t frames);
    bool close();  // false when any write failed
    bool isOpen() const { return file_ != nullptr; }

private:
    std::FILE* file_ = nullptr;
    std::uint64_t dataBytes_ = 0;
    bool failed_ = false;
};

}  // namespace platform
