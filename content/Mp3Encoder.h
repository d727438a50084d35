// MPEG-1 Layer III encoding of the intro track through libmp3lame; called by
// the intro track generator.
#pragma once

#include "content/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct Id3v1 {
    std::string title, artist, album, year, comment;
    std::uint8_t genre = 255;
};

// Interleaved 16-bit stereo at 44100 Hz to 128 kbit/s joint stereo, with an
// ID3v1 tag at the end and no VBR header frame.
Bytes encodeMp3(const std::vector<std::int16_t>& stereo, const Id3v1& tag);

} // namespace content
