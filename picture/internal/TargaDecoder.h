// Decodes TGA pictures (colour-mapped, true-colour and grey, plain or
// run-length encoded) into the decoder's 32-bit pixels, reading only inside
// the given bytes. Used by the picture decoder for the tools' TGA clips in
// place of FreeImage's loader, which reads past its buffers on short files.
#pragma once

#include "picture/internal/PictureDecoder.h"

namespace picture {

// False with a reason when the bytes are not a TGA picture this reads, or
// end before the pixels their header promises.
bool decodeTarga(const std::uint8_t* data, std::uint32_t size, DecodedPicture& picture, std::string& error);

}  // namespace picture
