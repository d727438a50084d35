#include "platform/FontRasterizer.h"

#include "platform/internal/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

// A desktop font height is the cell height (ascent + descent of the Windows
// metrics), not the em size: the em is scaled so the cell has the height asked.
FT_F26Dot6 emSizeForCell(FT_Face face, int cellHeight)
{
    long cellUnits = 0;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF) cellUnits = static_cast<long>(os2->usWinAscent) + os2->usWinDescent;
    if (cellUnits <= 0) cellUnits = face->ascender - face->descender;
    if (cellUnits <= 0 || face->units_per_EM == 0) return static_cast<FT_F26Dot6>(cellHeight) * 64;
    return (static_cast<long>(cellHeight) * 64 * face->units_per_EM + cellUnits / 2) / cellUnits;
}

void copyBitmap(const FT_Bitmap& bitmap, GlyphBitmap& glyph)
{
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.pitch = std::abs(bitmap.pitch);
    glyph.bits.assign(static_cast<size_t>(glyph.pitch) * static_cast<size_t>(glyph.rows), 0);
    for (int row = 0; row < glyph.rows; ++row) {
        // A negative pitch stores the bottom row first.
        const int stored = bitmap.pitch >= 0 ? row : glyph.rows - 1 - row;
        std::memcpy(glyph.bits.data() + static_cast<size_t>(row) * glyph.pitch,
                    bitmap.buffer + static_cast<size_t>(stored) * glyph.pitch, static_cast<size_t>(glyph.pitch));
    }
}

// A code the face cannot render keeps an empty glyph that takes no space.
void renderGlyph(FT_Face face, unsigned long code, bool embolden, GlyphBitmap& glyph)
{
    const FT_Int32 flags = FT_LOAD_TARGET_MONO | (embolden ? FT_LOAD_DEFAULT : FT_LOAD_RENDER);
    if (FT_Load_Char(face, code, flags) != 0) return;
    FT_GlyphSlot slot = face->glyph;
    if (embolden) FT_GlyphSlot_Embolden(slot);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return;
    copyBitmap(slot->bitmap, glyph);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
}

}  // namespace

bool rasterizeFont(const FontRequest& request, RasterizedFont& font, std::string& error)
{
    FaceMatch match;
    bool fallback = false;
    if (!findFace(request, faceFolders(), match, fallback, error)) return false;
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0) {
        error = "FreeType cannot be initialised";
        return false;
    }
    LibraryPtr library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Face(library.get(), match.file.c_str(), match.index, &rawFace) != 0) {
        error = "cannot open font file " + match.file;
        return false;
    }
    FacePtr face(rawFace);
    if (FT_Set_Char_Size(face.get(), 0, emSizeForCell(face.get(), request.cellHeight), 72, 72) != 0) {
        error = "cannot size font " + match.file;
        return false;
    }

    font.family = match.families.empty() ? match.file : match.families.front();
    font.file = match.file;
    font.fallback = fallback;
    if (fallback)
        std::fprintf(stderr, "Font \"%s\" not found; using \"%s\" instead.\n", request.face.c_str(),
                     font.family.c_str());

    // A face without a bold style is made bold by widening its outlines.
    const bool embolden = request.bold && !match.bold;
    font.glyphs.assign(static_cast<size_t>(request.count > 0 ? request.count : 0), GlyphBitmap{});
    for (size_t i = 0; i < font.glyphs.size(); ++i)
        renderGlyph(face.get(), static_cast<unsigned long>(request.firstCode) + i, embolden, font.glyphs[i]);
    return true;
}

}  // namespace platform
