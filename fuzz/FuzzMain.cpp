// The libFuzzer entry of every fuzz target: the build names the target's own
// function in SORVANEL_FUZZ_INPUT.
#include "fuzz/FuzzInputs.h"

#include <cstddef>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    SORVANEL_FUZZ_INPUT(FuzzInput(data, size));
    return 0;
}
