#include "picture/PngWriter.h"

#include <FreeImage.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace picture {

namespace {

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};

struct MemoryDeleter {
    void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// Writes the bytes and closes the file, checking both: a full disk shows at
// the write or only at the close, and either is a failed write.
bool writeFile(const std::string& path, const BYTE* bytes, DWORD size, std::string& error)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (written && closed) return true;
    error = path + ": " + std::strerror(written ? errno : writeErrno);
    // A partial picture is not left behind; a device such as /dev/full stays.
    std::error_code ignored;
    if (std::filesystem::is_regular_file(path, ignored)) std::filesystem::remove(path, ignored);
    return false;
}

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
    // Encoded in memory first, so the file write is ours and its errors are seen.
    std::unique_ptr<FIMEMORY, MemoryDeleter> encoded(FreeImage_OpenMemory());
    BYTE* bytes = nullptr;
    DWORD size = 0;
    if (!encoded || !FreeImage_SaveToMemory(FIF_PNG, bitmap.get(), encoded.get(), PNG_DEFAULT) ||
        !FreeImage_AcquireMemory(encoded.get(), &bytes, &size)) {
        error = path + ": cannot encode the PNG image";
        return false;
    }
    return writeFile(path, bytes, size, error);
}

}  // namespace picture
