// PNG encoding of RGBA frames as 8-bit RGB (the frame's alpha is not part of
// the picture), with stb_image_write: the same bytes from the same pixels on
// every system. Called by the capture to a folder of frames.
#pragma once

#include "formats/Bytes.h"

#include <cstdint>

namespace formats {

// The PNG of a `width` x `height` RGBA image, rows top first; empty when the
// image is empty or cannot be encoded.
Bytes encodePngRgb(const std::uint8_t* rgba, int width, int height);

}  // namespace formats
