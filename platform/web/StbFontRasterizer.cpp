// The web edition's bitmap fonts: the Liberation faces that natively stand in
// for "Arial" and "Courier", shipped with the page in /fonts, rasterised by
// stb_truetype and cut to one bit per pixel at half coverage. Sized as the
// FreeType rasteriser sizes them: the cell height asked for is the face's
// Windows ascent plus descent, and the em is rounded to whole pixels.
#include "platform/FontRasterizer.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace platform {

namespace {

struct Face {
    const char* requested;  // the name a part asks for, or null for the generic face
    bool fixedPitch;
    const char* family;
    const char* file;
};

constexpr Face kFaces[] = {
    {"Arial", false, "Liberation Sans", "/fonts/LiberationSans-Bold.ttf"},
    {"Courier", true, "Liberation Mono", "/fonts/LiberationMono-Bold.ttf"},
    {nullptr, false, "Liberation Sans", "/fonts/LiberationSans-Bold.ttf"},
    {nullptr, true, "Liberation Mono", "/fonts/LiberationMono-Bold.ttf"},
};

constexpr unsigned char kCoverageThreshold = 128;

const Face& findFace(const FontRequest& request, bool& fallback)
{
    for (const Face& face : kFaces)
        if (face.requested && strcasecmp(face.requested, request.face.c_str()) == 0) {
            fallback = false;
            return face;
        }
    fallback = true;
    for (const Face& face : kFaces)
        if (!face.requested && face.fixedPitch == request.fixedPitch) return face;
    return kFaces[2];
}

bool readFile(const char* path, std::vector<unsigned char>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !bytes.empty();
}

int bigEndian16(const unsigned char* at) { return (at[0] << 8) | at[1]; }

// Pixels per em for a cell of `cellHeight` pixels: the OS/2 table's Windows
// ascent plus descent span the cell.
float emPixelsForCell(const stbtt_fontinfo& info, int cellHeight)
{
    const unsigned head = stbtt__find_table(info.data, static_cast<stbtt_uint32>(info.fontstart), "head");
    const unsigned os2 = stbtt__find_table(info.data, static_cast<stbtt_uint32>(info.fontstart), "OS/2");
    const int unitsPerEm = head ? bigEndian16(info.data + head + 18) : 0;
    int cellUnits = os2 ? bigEndian16(info.data + os2 + 74) + bigEndian16(info.data + os2 + 76) : 0;
    if (cellUnits <= 0) {
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        cellUnits = ascent - descent;
    }
    if (cellUnits <= 0 || unitsPerEm <= 0) return static_cast<float>(cellHeight);
    return std::round(static_cast<float>(cellHeight) * static_cast<float>(unitsPerEm) / static_cast<float>(cellUnits));
}

void renderGlyph(const stbtt_fontinfo& info, float scale, int code, GlyphBitmap& glyph)
{
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&info, code, &advance, &bearing);
    glyph.advance = static_cast<int>(std::lround(advance * scale));
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&info, code, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return;
    const int width = x1 - x0, rows = y1 - y0;
    std::vector<unsigned char> coverage(static_cast<std::size_t>(width) * static_cast<std::size_t>(rows));
    stbtt_MakeCodepointBitmap(&info, coverage.data(), width, rows, width, scale, scale, code);
    glyph.width = width;
    glyph.rows = rows;
    glyph.pitch = (width + 7) / 8;
    glyph.left = x0;
    glyph.top = -y0;
    glyph.bits.assign(static_cast<std::size_t>(glyph.pitch) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            if (coverage[static_cast<std::size_t>(y) * width + x] >= kCoverageThreshold)
                glyph.bits[static_cast<std::size_t>(y) * glyph.pitch + x / 8] |=
                    static_cast<std::uint8_t>(0x80 >> (x % 8));
}

}  // namespace

bool rasterizeFont(const FontRequest& request, RasterizedFont& font, std::string& error)
{
    bool fallback = false;
    const Face& face = findFace(request, fallback);
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info;
    if (!readFile(face.file, bytes) ||
        !stbtt_InitFont(&info, bytes.data(), stbtt_GetFontOffsetForIndex(bytes.data(), 0))) {
        error = std::string("cannot open font file ") + face.file;
        return false;
    }
    font.family = face.family;
    font.file = face.file;
    font.fallback = fallback;
    if (fallback)
        std::fprintf(stderr, "Font \"%s\" not found; using \"%s\" instead.\n", request.face.c_str(), face.family);

    const float scale = stbtt_ScaleForMappingEmToPixels(&info, emPixelsForCell(info, request.cellHeight));
    font.glyphs.assign(static_cast<std::size_t>(request.count > 0 ? request.count : 0), GlyphBitmap{});
    for (std::size_t i = 0; i < font.glyphs.size(); ++i)
        renderGlyph(info, scale, request.firstCode + static_cast<int>(i), font.glyphs[i]);
    return true;
}

}  // namespace platform
