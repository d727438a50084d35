/*
 * Turns a painted picture into the bytes of a JPEG or BMP file, rounding channels with toByte and
 * storing rows bottom up, although row 0 of the picture is its top.
 */
#include "content/PaintedImage.h"

#include <FreeImage.h>

#include <memory>
#include <stdexcept>

namespace content {

formats::Bytes encodeJpeg(const Image& image, int quality)
{
    std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)> bitmap(FreeImage_Allocate(image.width(), image.height(), 24),
                                                                  &FreeImage_Unload);
    if (!bitmap) throw std::runtime_error("FreeImage cannot allocate a picture");
    for (int y = 0; y < image.height(); ++y) {
        BYTE* line = FreeImage_GetScanLine(bitmap.get(), image.height() - 1 - y);
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            // The FI_RGBA constants give the platform's channel order within a pixel.
            line[3 * x + FI_RGBA_RED] = static_cast<BYTE>(toByte(c.r));
            line[3 * x + FI_RGBA_GREEN] = static_cast<BYTE>(toByte(c.g));
            line[3 * x + FI_RGBA_BLUE] = static_cast<BYTE>(toByte(c.b));
        }
    }
    std::unique_ptr<FIMEMORY, decltype(&FreeImage_CloseMemory)> memory(FreeImage_OpenMemory(), &FreeImage_CloseMemory);
    if (!memory || !FreeImage_SaveToMemory(FIF_JPEG, bitmap.get(), memory.get(), quality))
        throw std::runtime_error("FreeImage cannot encode a JPEG");
    BYTE* data = nullptr;
    DWORD size = 0;
    // The buffer still belongs to the memory stream, so it is copied before the stream closes on
    // return.
    FreeImage_AcquireMemory(memory.get(), &data, &size);
    return formats::Bytes(data, data + size);
}

formats::Bytes encodeBmp(const Image& image)
{
    // Rows are padded to a multiple of 4 bytes: 3 pixels need 9 bytes and are stored as 12.
    const unsigned rowBytes = (static_cast<unsigned>(image.width()) * 3 + 3) & ~3u;
    const unsigned pixelBytes = rowBytes * static_cast<unsigned>(image.height());
    formats::ByteWriter w;
    w.text("BM");
    // File size: a 14-byte file header and a 40-byte info header, 54 in all, precede the pixels.
    w.u32le(54 + pixelBytes);
    w.u32le(0);
    w.u32le(54);
    w.u32le(40);
    w.u32le(static_cast<std::uint32_t>(image.width()));
    // A positive height tells readers that the bottom row comes first, as the loop below writes
    // it.
    w.u32le(static_cast<std::uint32_t>(image.height()));
    w.u16le(1);
    w.u16le(24);
    w.u32le(0);
    w.u32le(pixelBytes);
    w.u32le(2835);
    w.u32le(2835);
    w.u32le(0);
    w.u32le(0);
    for (int y = image.height() - 1; y >= 0; --y) {
        for (int x = 0; x < image.width(); ++x) {
            const Rgb c = image.at(x, y);
            w.u8(toByte(c.b));
            w.u8(toByte(c.g));
            w.u8(toByte(c.r));
        }
        w.zeros(rowBytes - static_cast<unsigned>(image.width()) * 3);
    }
    return w.take();
}

}  // namespace content
