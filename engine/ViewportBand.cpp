/*
 * Fits the 16:9 band in integer arithmetic, widened to 64 bits so that the products cannot
 * overflow, and scales pixel sizes by the band's height.
 */
#include "engine/ViewportBand.h"

#include <algorithm>
#include <cstdint>

namespace engine {

ViewportBand bandForWindow(int width, int height)
{
    ViewportBand band;
    if (width <= 0 || height <= 0) return band;
    // 640x480 gives 5760 <= 7680, so the band is 640x360 with y = 60.
    if (std::int64_t(width) * 9 <= std::int64_t(height) * 16) {
        band.width = width;
        band.height = static_cast<int>(std::int64_t(width) * 9 / 16);
    } else {
        band.width = static_cast<int>(std::int64_t(height) * 16 / 9);
        band.height = height;
    }
    band.x = (width - band.width) / 2;
    band.y = (height - band.height) / 2;
    return band;
}

int scaledToBand(int composedPixels, const ViewportBand& band)
{
    if (band.height <= 0) return composedPixels;
    // Adding half the divisor rounds: 5 in a 540-pixel band is 5760 / 720 = 8.
    const std::int64_t scaled =
        (std::int64_t(composedPixels) * band.height * 2 + kComposedBandHeight) / (2 * kComposedBandHeight);
    return static_cast<int>(std::max<std::int64_t>(scaled, 1));
}

}  // namespace engine
