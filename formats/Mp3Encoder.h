// MPEG audio Layer III encoding through libmp3lame and the ID3v1 tag. Called
// by the content generator for the intro track, by the audio tests for short
// tones and by the decoder benchmark for its streams.
#pragma once

#include "formats/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

// Constant bit rate; one channel is mono, two joint stereo.
struct Mp3Settings {
    int sampleRate = 44100;
    int channels = 2;
    int kbps = 128;
    int quality = 5;  // libmp3lame's: 0 best and slowest, 9 worst
};

// Interleaved 16-bit PCM to MPEG audio frames, without a VBR header frame, so
// every frame of the stream is sound. Empty, with the reason in `error`, when
// libmp3lame refuses the settings or fails.
Bytes encodeMp3(const std::vector<std::int16_t>& pcm, const Mp3Settings& settings, std::string& error);

struct Id3v1 {
    std::string title, artist, album, year, comment;
    std::uint8_t genre = 255;
};

// The 128-byte tag that ends an MP3 file; longer fields are cut.
Bytes id3v1Tag(const Id3v1& tag);

}  // namespace formats
