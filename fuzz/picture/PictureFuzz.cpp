// libFuzzer target: picture decoding through the bounded read callbacks.
#include "PictureDecoder.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 0xFFFFFFFFu) return 0;
    DecodedPicture picture;
    std::string error;
    if (decodePicture(data, static_cast<std::uint32_t>(size), picture, error) &&
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        __builtin_trap();
    return 0;
}
