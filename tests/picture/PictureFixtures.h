// Picture files made in code for the picture tests: FreeImage writes BMP,
// JPEG, PNG, GIF and TGA; PCX and IFF, which FreeImage cannot write, are
// built by hand.
#pragma once

#include "pack/PackEntry.h"

#include <FreeImage.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace fixtures {

using Rgb = std::array<std::uint8_t, 3>;

constexpr Rgb kRed = {255, 0, 0};
constexpr Rgb kGreen = {0, 255, 0};
constexpr Rgb kBlue = {0, 0, 255};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kKey = {255, 128, 0};
constexpr Rgb kNearKey = {255, 128, 1};

// Colours of an image, rows top first.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgb> colours;

    const Rgb& at(int x, int y) const { return colours[static_cast<size_t>(y * width + x)]; }
};

// Top-left red, top-right green, bottom-left blue, bottom-right `corner`.
inline Image quadrants(int width, int height, Rgb corner = kWhite)
{
    Image image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const bool right = x >= width / 2;
            const bool bottom = y >= height / 2;
            image.colours.push_back(bottom ? (right ? corner : kBlue) : (right ? kGreen : kRed));
        }
    return image;
}

// The distinct colours of an image, in first-seen order (at most 256 used).
inline std::vector<Rgb> palette(const Image& image)
{
    std::vector<Rgb> colours;
    for (const Rgb& colour : image.colours) {
        bool known = false;
        for (const Rgb& seen : colours) known = known || seen == colour;
        if (!known) colours.push_back(colour);
    }
    return colours;
}

inline std::uint8_t paletteIndex(const std::vector<Rgb>& colours, const Rgb& colour)
{
    for (size_t i = 0; i < colours.size(); ++i)
        if (colours[i] == colour) return static_cast<std::uint8_t>(i);
    return 0;
}

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using BitmapPtr = std::unique_ptr<FIBITMAP, BitmapDeleter>;

// A FreeImage bitmap of the image: 8-bit with a palette, or 24/32-bit.
inline BitmapPtr toBitmap(const Image& image, int bitsPerPixel, std::uint8_t alpha = 255)
{
    BitmapPtr bitmap(FreeImage_Allocate(image.width, image.height, bitsPerPixel));
    const std::vector<Rgb> colours = palette(image);
    if (bitsPerPixel == 8) {
        RGBQUAD* entries = FreeImage_GetPalette(bitmap.get());
        for (size_t i = 0; i < colours.size(); ++i) {
            entries[i].rgbRed = colours[i][0];
            entries[i].rgbGreen = colours[i][1];
            entries[i].rgbBlue = colours[i][2];
        }
    }
    const int bytesPerPixel = bitsPerPixel / 8;
    for (int y = 0; y < image.height; ++y) {
        BYTE* row = FreeImage_GetScanLine(bitmap.get(), image.height - 1 - y);
        for (int x = 0; x < image.width; ++x) {
            const Rgb& colour = image.at(x, y);
            BYTE* pixel = row + x * bytesPerPixel;
            if (bitsPerPixel == 8) {
                pixel[0] = paletteIndex(colours, colour);
                continue;
            }
            pixel[FI_RGBA_RED] = colour[0];
            pixel[FI_RGBA_GREEN] = colour[1];
            pixel[FI_RGBA_BLUE] = colour[2];
            if (bitsPerPixel == 32) pixel[FI_RGBA_ALPHA] = alpha;
        }
    }
    return bitmap;
}

inline std::vector<std::uint8_t> encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags = 0)
{
    FIMEMORY* memory = FreeImage_OpenMemory();
    std::vector<std::uint8_t> bytes;
    if (FreeImage_SaveToMemory(format, bitmap, memory, flags)) {
        BYTE* data = nullptr;
        DWORD size = 0;
        FreeImage_AcquireMemory(memory, &data, &size);
        bytes.assign(data, data + size);
    }
    FreeImage_CloseMemory(memory);
    return bytes;
}

inline std::vector<std::uint8_t> paletteBmp(const Image& image) { return encode(toBitmap(image, 8).get(), FIF_BMP); }
inline std::vector<std::uint8_t> rgbBmp(const Image& image) { return encode(toBitmap(image, 24).get(), FIF_BMP); }
inline std::vector<std::uint8_t> png(const Image& image) { return encode(toBitmap(image, 24).get(), FIF_PNG); }
inline std::vector<std::uint8_t> rgbaPng(const Image& image, std::uint8_t alpha)
{
    return encode(toBitmap(image, 32, alpha).get(), FIF_PNG);
}
// Best quality without chroma subsampling, so flat areas keep their colour closely.
inline std::vector<std::uint8_t> jpeg(const Image& image)
{
    return encode(toBitmap(image, 24).get(), FIF_JPEG, JPEG_QUALITYSUPERB | JPEG_SUBSAMPLING_444);
}
inline std::vector<std::uint8_t> gif(const Image& image) { return encode(toBitmap(image, 8).get(), FIF_GIF); }
inline std::vector<std::uint8_t> tga(const Image& image) { return encode(toBitmap(image, 24).get(), FIF_TARGA); }

// An 8-bit PCX with a 256-colour palette; every pixel is written as a run of one.
inline std::vector<std::uint8_t> pcx(const Image& image)
{
    const std::vector<Rgb> colours = palette(image);
    const int bytesPerLine = (image.width + 1) & ~1;
    std::vector<std::uint8_t> file(128, 0);
    const auto put16 = [&file](size_t at, int value) {
        file[at] = static_cast<std::uint8_t>(value & 0xFF);
        file[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    file[0] = 10;  // manufacturer
    file[1] = 5;   // version with a 256-colour palette
    file[2] = 1;   // run-length encoding
    file[3] = 8;   // bits per pixel and plane
    put16(8, image.width - 1);
    put16(10, image.height - 1);
    put16(12, 72);
    put16(14, 72);
    file[65] = 1;  // planes
    put16(66, bytesPerLine);
    put16(68, 1);  // colour palette
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < bytesPerLine; ++x) {
            file.push_back(0xC1);
            file.push_back(x < image.width ? paletteIndex(colours, image.at(x, y)) : 0);
        }
    file.push_back(0x0C);
    for (size_t i = 0; i < 256; ++i)
        for (int channel = 0; channel < 3; ++channel)
            file.push_back(i < colours.size() ? colours[i][static_cast<size_t>(channel)] : 0);
    return file;
}

// An uncompressed 24-bit TGA stored top row first (descriptor bit 5), with
// no footer.
inline std::vector<std::uint8_t> topFirstTga(const Image& image)
{
    std::vector<std::uint8_t> file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const int side : {image.width, image.height}) {
        file.push_back(static_cast<std::uint8_t>(side & 0xFF));
        file.push_back(static_cast<std::uint8_t>(side >> 8));
    }
    file.push_back(24);
    file.push_back(0x20);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            file.insert(file.end(), {image.at(x, y)[2], image.at(x, y)[1], image.at(x, y)[0]});
    return file;
}

// An uncompressed 8-plane IFF ILBM with a colour map: each row holds its
// eight bit planes in turn, every plane row padded to 16 bits.
inline std::vector<std::uint8_t> ilbm(const Image& image)
{
    const std::vector<Rgb> colours = palette(image);
    std::vector<std::uint8_t> file;
    const auto put = [&file](std::uint32_t value, int bytes) {
        for (int i = bytes - 1; i >= 0; --i) file.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto id = [&file](const char* text) { file.insert(file.end(), text, text + 4); };
    const int rowBytes = ((image.width + 15) / 16) * 2;
    id("FORM");
    put(0, 4);  // the form length, set at the end
    id("ILBM");
    id("BMHD");
    put(20, 4);
    put(std::uint32_t(image.width), 2);
    put(std::uint32_t(image.height), 2);
    put(0, 4);       // x, y
    put(8, 1);       // planes
    put(0, 3);       // no mask, no compression, pad
    put(0, 2);       // transparent colour
    put(0x0101, 2);  // aspect
    put(std::uint32_t(image.width), 2);
    put(std::uint32_t(image.height), 2);
    id("CMAP");
    put(3 * 256, 4);
    for (size_t i = 0; i < 256; ++i)
        for (int channel = 0; channel < 3; ++channel)
            file.push_back(i < colours.size() ? colours[i][static_cast<size_t>(channel)] : 0);
    id("BODY");
    put(std::uint32_t(rowBytes * 8 * image.height), 4);
    for (int y = 0; y < image.height; ++y)
        for (int plane = 0; plane < 8; ++plane)
            for (int byte = 0; byte < rowBytes; ++byte) {
                std::uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int x = byte * 8 + bit;
                    const int index = x < image.width ? paletteIndex(colours, image.at(x, y)) : 0;
                    if ((index >> plane) & 1) bits = static_cast<std::uint8_t>(bits | (0x80 >> bit));
                }
                file.push_back(bits);
            }
    const std::uint32_t formLength = static_cast<std::uint32_t>(file.size() - 8);
    for (int i = 0; i < 4; ++i)
        file[4 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(formLength >> (8 * (3 - i)));
    return file;
}

// A pack entry as the pack hands it out: the bytes followed by zero padding.
// The image in every format the demo reads, with how far (per channel) its
// decoded colours may stray from the original.
struct EncodedPicture {
    const char* name;
    std::vector<std::uint8_t> bytes;
    int tolerance;
};

inline std::vector<EncodedPicture> everyFormat(const Image& image)
{
    return {{"palette BMP", paletteBmp(image), 0},
            {"24-bit BMP", rgbBmp(image), 0},
            {"PNG", png(image), 0},
            {"PCX", pcx(image), 0},
            {"JPEG", jpeg(image), 12}};
}

// The formats the tools read besides.
inline std::vector<EncodedPicture> toolFormats(const Image& image)
{
    return {{"TGA", tga(image), 0},
            {"run-length TGA", encode(toBitmap(image, 24).get(), FIF_TARGA, TARGA_SAVE_RLE), 0},
            {"colour-mapped TGA", encode(toBitmap(image, 8).get(), FIF_TARGA), 0},
            {"run-length colour-mapped TGA", encode(toBitmap(image, 8).get(), FIF_TARGA, TARGA_SAVE_RLE), 0},
            {"32-bit TGA", encode(toBitmap(image, 32).get(), FIF_TARGA), 0},
            {"top-row-first TGA", topFirstTga(image), 0},
            {"IFF", ilbm(image), 0}};
}

inline pack::PackEntry entry(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    return pack::PackEntry::holding(name, bytes);
}

}  // namespace fixtures
