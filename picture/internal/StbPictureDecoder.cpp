// The web edition's picture decoder: stb_image in place of FreeImage, which
// does not build for the web, with the same formats recognised by their
// signatures, the same size checks before any pixel is decoded, and the same
// result (32-bit blue, green, red, alpha, bottom row first; opaque where the
// picture has no alpha). PCX is recognised and refused: stb_image has no PCX
// decoder and the show has no PCX picture. The web edition has no tools, so
// the tools' TGA and IFF pictures are not read here either.
#include "picture/internal/PictureDecoder.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#include <stb_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace picture {

namespace {

enum class Format { Unknown, Bmp, Jpeg, Pcx, Png };

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

Format formatOf(const std::uint8_t* data, std::uint32_t size)
{
    if (size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0) return Format::Png;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) return Format::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return Format::Bmp;
    if (size >= 4 && data[0] == 0x0A && data[1] <= 5 && data[2] == 1) return Format::Pcx;
    return Format::Unknown;
}

bool sizeAcceptable(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           static_cast<std::int64_t>(width) * height <= kMaxPicturePixels;
}

struct PixelsDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

}  // namespace

bool decodePicture(const std::uint8_t* data, std::uint32_t size, DecodedPicture& picture, std::string& error,
                   PictureFormats)
{
    const Format format = data != nullptr ? formatOf(data, size) : Format::Unknown;
    if (format == Format::Unknown || format == Format::Pcx) {
        error = "not a BMP, JPEG, PCX or PNG picture";
        return false;
    }
    const int length = static_cast<int>(std::min<std::uint32_t>(size, 0x7FFFFFFF));
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, length, &width, &height, &channels) || !sizeAcceptable(width, height)) {
        error = "picture header is damaged or the picture is too large";
        return false;
    }
    std::unique_ptr<stbi_uc, PixelsDeleter> rgba(stbi_load_from_memory(data, length, &width, &height, &channels, 4));
    if (!rgba) {
        error = "picture data cannot be decoded";
        return false;
    }
    if (!sizeAcceptable(width, height)) {
        error = "picture is empty or too large";
        return false;
    }
    picture.width = width;
    picture.height = height;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    try {
        picture.pixels.assign(rowBytes * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the picture";
        return false;
    }
    for (int row = 0; row < height; ++row) {
        const stbi_uc* from = rgba.get() + rowBytes * static_cast<std::size_t>(height - 1 - row);
        std::uint8_t* to = picture.pixels.data() + rowBytes * static_cast<std::size_t>(row);
        for (int x = 0; x < width; ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = from[3];
        }
    }
    return true;
}

}  // namespace picture
