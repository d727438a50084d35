// The filterbank on eight-float vectors. This file alone is compiled for AVX2
// (without FMA, whose fused rounding would change the output); it runs only
// where the processor reports AVX2.
#include "audio/internal/Layer3FilterbankKernels.h"

namespace audio::layer3 {

using Float8 = float __attribute__((vector_size(32)));

const FilterbankKernels kAvx2Kernels = {hybridFilterLanes<Float8>, synthesiseLanes<Float8>};

}  // namespace audio::layer3
