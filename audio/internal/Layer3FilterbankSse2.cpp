// The filterbank on four-float vectors: SSE2, which every x86-64 processor has.
#include "audio/internal/Layer3FilterbankKernels.h"

namespace audio::layer3 {

using Float4 = float __attribute__((vector_size(16)));

const FilterbankKernels kSse2Kernels = {hybridFilterLanes<Float4>, synthesiseLanes<Float4>};

}  // namespace audio::layer3
