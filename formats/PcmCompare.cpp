#include "formats/PcmCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace formats {

PcmDifference comparePcm(std::span<const std::int16_t> decoded, std::span<const std::int16_t> reference, int gain)
{
    PcmDifference difference;
    double squares = 0.0;
    const std::size_t n = std::min(decoded.size(), reference.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::abs(reference[i]) >= 32767) continue;
        const int error = std::abs(gain * decoded[i] - reference[i]);
        squares += double(error) * error;
        difference.maximum = std::max(difference.maximum, error);
        ++difference.compared;
    }
    if (difference.compared) difference.rms = std::sqrt(squares / double(difference.compared));
    return difference;
}

}  // namespace formats
