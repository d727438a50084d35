// The story intro's music: about 28 seconds synthesised at 44100 Hz and
// encoded to MP3; called by the content set.
#pragma once

#include "formats/Bytes.h"

#include <cstdint>
#include <vector>

namespace content {

// Interleaved 16-bit stereo at 44100 Hz.
std::vector<std::int16_t> introTrackPcm();
formats::Bytes introTrackMp3();

}  // namespace content
