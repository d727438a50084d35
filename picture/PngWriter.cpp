#include "PngWriter.h"

#include <FreeImage.h>

#include <memory>

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

}  // namespace

bool writePng(const std::string& path, const std::uint8_t* rgba, int width, int height, std::string& error)
{
    if (rgba == nullptr || width <= 0 || height <= 0) {
        error = path + ": no image to write";
        return false;
    }
    std::unique_ptr<FIBITMAP, BitmapDeleter> bitmap(FreeImage_Allocate(width, height, 32));
    if (!bitmap) {
        error = path + ": not enough memory for the image";
        return false;
    }
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    for (int row = 0; row < height; ++row) {
        // FreeImage keeps the bottom row first.
        const std::uint8_t* from = rgba + rowBytes * static_cast<size_t>(height - 1 - row);
        BYTE* to = FreeImage_GetScanLine(bitmap.get(), row);
        for (int x = 0; x < width; ++x, from += 4, to += 4) {
            to[FI_RGBA_RED] = from[0];
            to[FI_RGBA_GREEN] = from[1];
            to[FI_RGBA_BLUE] = from[2];
            to[FI_RGBA_ALPHA] = from[3];
        }
    }
    if (!FreeImage_Save(FIF_PNG, bitmap.get(), path.c_str(), PNG_DEFAULT)) {
        error = path + ": cannot write the PNG file";
        return false;
    }
    return true;
}
