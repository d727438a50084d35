/*
 * Tests which filterbank builds the processor can run and maps a path to its kernel table.
 */
#include "audio/internal/Layer3Filterbank.h"

namespace audio::layer3 {

bool filterbankPathRuns(FilterbankPath path)
{
    switch (path) {
    case FilterbankPath::Portable: return true;
#if defined(__x86_64__)
    case FilterbankPath::Sse2: return true;
    case FilterbankPath::Avx2: return __builtin_cpu_supports("avx2");
#endif
    default: return false;
    }
}

FilterbankPath fastestFilterbankPath()
{
    static const FilterbankPath fastest = [] {
        // Fastest first, because the first path that runs is returned.
        for (FilterbankPath path : {FilterbankPath::Avx2, FilterbankPath::Sse2}) {
            if (filterbankPathRuns(path)) return path;
        }
        return FilterbankPath::Portable;
    }();
    return fastest;
}

const FilterbankKernels& filterbankKernels(FilterbankPath path)
{
#if defined(__x86_64__)
    // The processor isn't checked here, so callers must pass a path for which filterbankPathRuns
    // holds.
    if (path == FilterbankPath::Avx2) return kAvx2Kernels;
    if (path == FilterbankPath::Sse2) return kSse2Kernels;
#endif
    return kPortableKernels;
}

}  // namespace audio::layer3
