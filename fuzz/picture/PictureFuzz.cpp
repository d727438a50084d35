// Any bytes as a picture: decoding through the bounded read callbacks must
// stay inside the input and give width x height RGBA pixels or an error.
#include "FuzzInputs.h"
#include "PictureDecoder.h"

#include <cstdlib>
#include <string>

void fuzzPicture(FuzzInput input)
{
    if (input.size() > 0xFFFFFFFFu) return;
    DecodedPicture picture;
    std::string error;
    if (decodePicture(input.data(), static_cast<std::uint32_t>(input.size()), picture, error) &&
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        std::abort();
}
