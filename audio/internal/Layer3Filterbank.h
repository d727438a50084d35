// The Layer III filterbank (antialiasing, IMDCT, polyphase synthesis) in three
// builds of one source: portable C++, SSE2 and AVX2. Every path gives the same
// bits; Layer3Decoder takes the fastest the processor runs unless told
// otherwise (tests run them all).
#pragma once

#include "audio/internal/Layer3Decoder.h"

#include <cstdint>

namespace audio {

enum class FilterbankPath : int { Portable, Sse2, Avx2 };

namespace layer3 {

using SubbandRow = float[kSubbands];

// Antialiasing, the IMDCT with overlap-add and frequency inversion of one
// granule and channel: `lines` (576 spectral lines, zero from line
// `usedSubbands` x 18 on) into 18 rows of 32 subband samples.
using HybridFilter = void (*)(const float* lines, int usedSubbands, const GranuleInfo& info, SubbandRow* out,
                              SubbandRow* overlap);
// Polyphase synthesis of one granule and channel: 18 rows of 32 subband
// samples through the channel's history into 576 16-bit samples.
using Synthesis = void (*)(const SubbandRow* subbands, SynthesisHistory& history, std::int16_t* samples);

struct FilterbankKernels {
    HybridFilter hybridFilter;
    Synthesis synthesise;
};

// Whether this processor runs `path`, and the fastest path it runs.
bool filterbankPathRuns(FilterbankPath path);
FilterbankPath fastestFilterbankPath();
// The kernels of a path the processor runs.
const FilterbankKernels& filterbankKernels(FilterbankPath path);

// One table per build, in Layer3Filterbank{Portable,Sse2,Avx2}.cpp.
extern const FilterbankKernels kPortableKernels;
#if defined(__x86_64__)
extern const FilterbankKernels kSse2Kernels;
extern const FilterbankKernels kAvx2Kernels;
#endif

}  // namespace layer3

}  // namespace audio
