// The filterbank in plain C++, one value at a time: what runs where no vector
// build does, and what the tests hold the vector builds to.
#include "audio/internal/Layer3FilterbankKernels.h"

namespace audio::layer3 {

const FilterbankKernels kPortableKernels = {hybridFilterLanes<float>, synthesiseLanes<float>};

}  // namespace audio::layer3
