// How far decoded 16-bit PCM is from a reference. Called by the MP3
// conformance test and the decoder benchmark.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace formats {

struct PcmDifference {
    double rms = 0.0;
    int maximum = 0;
    std::size_t compared = 0;  // samples compared
};

// Compares sample by sample over the shorter of the two, each decoded sample
// multiplied by `gain` first (2 undoes a decoder's 6 dB headroom). Samples
// the reference clipped (at or beyond +-32767) are left out.
PcmDifference comparePcm(std::span<const std::int16_t> decoded, std::span<const std::int16_t> reference, int gain);

}  // namespace formats
