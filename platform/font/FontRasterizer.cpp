#include "platform/FontRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using LibraryPtr = std::unique_ptr<FT_LibraryRec_, LibraryDeleter>;

struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<FT_FaceRec_, FaceDeleter>;

struct FaceMatch {
    std::vector<std::string> families;  // every family name the font file gives itself
    std::string file;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
};

// The font fontconfig picks for a family name (none: no name at all).
bool matchFace(FcConfig* config, const std::string& family, bool bold, FaceMatch& match)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return false;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr found(FcFontMatch(config, pattern.get(), &result));
    if (!found) return false;
    FcChar8* text = nullptr;
    if (FcPatternGetString(found.get(), FC_FILE, 0, &text) != FcResultMatch) return false;
    match.file = reinterpret_cast<const char*>(text);
    for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &text) == FcResultMatch; ++i)
        match.families.emplace_back(reinterpret_cast<const char*>(text));
    FcPatternGetInteger(found.get(), FC_INDEX, 0, &match.index);
    FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &match.weight);
    return true;
}

// fontconfig always answers with some font. The requested face counts as
// found when the font carries its name, or when naming it changed the choice
// (a metric-compatible alias such as Liberation Sans for Arial).
bool requestedFaceFound(FcConfig* config, const std::string& requested, const FaceMatch& match, bool bold)
{
    for (const std::string& family : match.families)
        if (strcasecmp(family.c_str(), requested.c_str()) == 0) return true;
    FaceMatch unnamed;
    return matchFace(config, "", bold, unnamed) && unnamed.file != match.file;
}

// A configuration of its own (rather than fontconfig's process-wide one)
// leaves nothing behind once the face is found.
bool findFace(const FontRequest& request, FaceMatch& match, bool& fallback)
{
    const ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) return false;
    fallback = false;
    if (!request.face.empty() && matchFace(config.get(), request.face, request.bold, match) &&
        requestedFaceFound(config.get(), request.face, match, request.bold))
        return true;
    fallback = true;
    match = FaceMatch{};
    return matchFace(config.get(), request.fixedPitch ? "monospace" : "sans-serif", request.bold, match);
}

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
    if (!findFace(request, match, fallback)) {
        error = "no font face found for \"" + request.face + "\"";
        return false;
    }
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
    const bool embolden = request.bold && match.weight < FC_WEIGHT_DEMIBOLD;
    font.glyphs.assign(static_cast<size_t>(request.count > 0 ? request.count : 0), GlyphBitmap{});
    for (size_t i = 0; i < font.glyphs.size(); ++i)
        renderGlyph(face.get(), static_cast<unsigned long>(request.firstCode) + i, embolden, font.glyphs[i]);
    return true;
}

}  // namespace platform
