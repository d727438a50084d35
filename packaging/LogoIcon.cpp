// sorvanel_icon LOGO.bmp SIZE OUT.png: the desktop icon made from the title
// logo. The colour key becomes transparent, the logo is cropped to its
// letters and scaled, keeping its proportions, into the middle of a square
// SIZE x SIZE picture. Run by the build for the install.
#include <FreeImage.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kMargin = 4;  // pixels left clear around the letters, at the icon's size
constexpr BYTE kKey[3] = {255, 128, 0};

struct BitmapDeleter {
    void operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }
};
using Bitmap = std::unique_ptr<FIBITMAP, BitmapDeleter>;

struct Box {
    int left, top, right, bottom;  // inclusive; scan-line rows, bottom row first
};

// Makes key pixels transparent black (so that scaling does not bleed the key
// into the letters' edges) and returns the box around everything else.
Box keyOutAndFindLetters(FIBITMAP* logo)
{
    const int width = int(FreeImage_GetWidth(logo)), height = int(FreeImage_GetHeight(logo));
    Box box{width, height, -1, -1};
    for (int y = 0; y < height; ++y) {
        BYTE* pixel = FreeImage_GetScanLine(logo, y);
        for (int x = 0; x < width; ++x, pixel += 4) {
            const bool key =
                pixel[FI_RGBA_RED] == kKey[0] && pixel[FI_RGBA_GREEN] == kKey[1] && pixel[FI_RGBA_BLUE] == kKey[2];
            if (key) {
                pixel[FI_RGBA_RED] = pixel[FI_RGBA_GREEN] = pixel[FI_RGBA_BLUE] = pixel[FI_RGBA_ALPHA] = 0;
                continue;
            }
            pixel[FI_RGBA_ALPHA] = 255;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return box;
}

int fail(const char* what, const char* path)
{
    std::fprintf(stderr, "sorvanel_icon: %s: %s\n", path, what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: sorvanel_icon LOGO.bmp SIZE OUT.png\n", stderr);
        return 2;
    }
    const int size = std::atoi(argv[2]);
    if (size < 16 || size > 1024) return fail("size must be from 16 to 1024", argv[2]);
    FreeImage_Initialise(FALSE);
    Bitmap loaded(FreeImage_Load(FIF_BMP, argv[1], 0));
    if (!loaded) return fail("cannot read the logo", argv[1]);
    Bitmap logo(FreeImage_ConvertTo32Bits(loaded.get()));
    const Box box = keyOutAndFindLetters(logo.get());
    if (box.right < 0) return fail("the logo is all colour key", argv[1]);

    const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    // FreeImage_Copy takes top-down rows.
    const int logoHeight = int(FreeImage_GetHeight(logo.get()));
    Bitmap letters(
        FreeImage_Copy(logo.get(), box.left, logoHeight - 1 - box.bottom, box.right + 1, logoHeight - box.top));
    const double scale = std::min(double(size - 2 * kMargin) / width, double(size - 2 * kMargin) / height);
    const int scaledWidth = std::max(1, int(width * scale + 0.5)),
              scaledHeight = std::max(1, int(height * scale + 0.5));
    Bitmap scaled(FreeImage_Rescale(letters.get(), scaledWidth, scaledHeight, FILTER_CATMULLROM));
    Bitmap icon(FreeImage_Allocate(size, size, 32));
    if (!letters || !scaled || !icon) return fail("cannot scale the logo", argv[1]);
    const bool placed =
        FreeImage_Paste(icon.get(), scaled.get(), (size - scaledWidth) / 2, (size - scaledHeight) / 2, 256);
    if (!placed || !FreeImage_Save(FIF_PNG, icon.get(), argv[3], PNG_Z_BEST_COMPRESSION))
        return fail("cannot write the icon", argv[3]);
    FreeImage_DeInitialise();
    return 0;
}
