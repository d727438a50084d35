// Any bytes as a picture, in the demo's formats and in the tools' (TGA and
// IFF besides): decoding through the bounded read callbacks must stay inside
// the input and give width x height RGBA pixels or an error.
#include "fuzz/FuzzInputs.h"
#include "picture/internal/PictureDecoder.h"

#include <cstdlib>
#include <string>

void fuzzPicture(FuzzInput input)
{
    if (input.size() > 0xFFFFFFFFu) return;
    for (const auto formats : {picture::PictureFormats::Demo, picture::PictureFormats::WithTargaAndIff}) {
        picture::DecodedPicture picture;
        std::string error;
        if (picture::decodePicture(input.data(), static_cast<std::uint32_t>(input.size()), picture, error, formats) &&
            picture.pixels.size() !=
                static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
            std::abort();
    }
}
