// The generated pictures decode, have power-of-two sides, and the logos show
// the colour key around letters.
#include "tests/content/ContentFixture.h"

#include <FreeImage.h>

#include <memory>

namespace {

using Bitmap = std::unique_ptr<FIBITMAP, decltype(&FreeImage_Unload)>;

// Detects the type from the bytes, not the file name, and hands it back through format. An unknown
// type gives a null bitmap, so callers must test the result before using it.
Bitmap decode(formats::Bytes& data, FREE_IMAGE_FORMAT& format)
{
    FIMEMORY* memory = FreeImage_OpenMemory(data.data(), static_cast<DWORD>(data.size()));
    format = FreeImage_GetFileTypeFromMemory(memory, 16);
    // The load decodes the pixels into a bitmap of its own, so the memory stream can be closed
    // before returning.
    Bitmap bitmap(format == FIF_UNKNOWN ? nullptr : FreeImage_LoadFromMemory(format, memory), &FreeImage_Unload);
    FreeImage_CloseMemory(memory);
    return bitmap;
}

// v & (v - 1) clears the lowest set bit: 128 & 127 is 0, but 96 & 95 leaves 64. The lower bound
// also rejects zero, which would pass the bit test.
bool powerOfTwo(unsigned v) { return v >= 64 && (v & (v - 1)) == 0; }

}  // namespace

TEST(GeneratedPictures, DecodeWithPowerOfTwoSides)
{
    std::vector<std::string> names = entriesEndingWith(".jpg");
    const std::vector<std::string> bitmaps = entriesEndingWith(".bmp");
    names.insert(names.end(), bitmaps.begin(), bitmaps.end());
    EXPECT_EQ(names.size(), 15u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        formats::Bytes data = readContentFile(name);
        FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
        const Bitmap bitmap = decode(data, format);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(format, name.ends_with(".jpg") ? FIF_JPEG : FIF_BMP);
        EXPECT_TRUE(powerOfTwo(FreeImage_GetWidth(bitmap.get())));
        EXPECT_TRUE(powerOfTwo(FreeImage_GetHeight(bitmap.get())));
        EXPECT_LE(FreeImage_GetWidth(bitmap.get()), 512u);
    }
}

TEST(GeneratedPictures, LogosStandOnTheColourKey)
{
    for (const char* name : {"Logo_Main.bmp", "Logo_Text.bmp"}) {
        SCOPED_TRACE(name);
        formats::Bytes data = readContentFile(name);
        FREE_IMAGE_FORMAT format = FIF_UNKNOWN;
        const Bitmap bitmap = decode(data, format);
        ASSERT_TRUE(bitmap);
        // At 24 bits each pixel takes three bytes whatever the source depth, which the 3 * x step
        // below relies on.
        const Bitmap rgb(FreeImage_ConvertTo24Bits(bitmap.get()), &FreeImage_Unload);
        size_t key = 0, other = 0;
        for (unsigned y = 0; y < FreeImage_GetHeight(rgb.get()); ++y) {
            // Rows are padded to four-byte boundaries, so each row's start is asked for rather
            // than computed from the width.
            const BYTE* line = FreeImage_GetScanLine(rgb.get(), static_cast<int>(y));
            for (unsigned x = 0; x < FreeImage_GetWidth(rgb.get()); ++x) {
                const BYTE* p = line + 3 * x;
                const bool isKey = p[FI_RGBA_RED] == 255 && p[FI_RGBA_GREEN] == 128 && p[FI_RGBA_BLUE] == 0;
                (isKey ? key : other)++;
            }
        }
        // A picture of nothing but key colour gives 1.0 and one without it 0.0; both fail.
        const double keyShare = static_cast<double>(key) / static_cast<double>(key + other);
        EXPECT_GT(keyShare, 0.3) << "transparent surround";
        EXPECT_LT(keyShare, 0.95) << "visible letters";
        // The corners are always transparent.
        const BYTE* corner = FreeImage_GetScanLine(rgb.get(), 0);
        EXPECT_EQ(corner[FI_RGBA_RED], 255);
        EXPECT_EQ(corner[FI_RGBA_GREEN], 128);
        EXPECT_EQ(corner[FI_RGBA_BLUE], 0);
    }
}
