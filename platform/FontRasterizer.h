// Renders the glyphs of a font face as 1-bit bitmaps with FreeType, taking the
// face by name from those the program carries with it ("Arial" and
// "Courier"), never from the machine's own fonts. BitmapFont calls it once
// per font to build its display lists; nothing here touches OpenGL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct GlyphBitmap {
    int width = 0;  // pixels
    int rows = 0;
    int pitch = 0;                   // bytes per row
    int left = 0;                    // pen position to the bitmap's left edge, pixels
    int top = 0;                     // baseline up to the bitmap's top row, pixels
    int advance = 0;                 // pen movement after the glyph, whole pixels
    std::vector<std::uint8_t> bits;  // top row first, most significant bit leftmost
};

struct FontRequest {
    std::string face;     // family name, e.g. "Arial"
    int cellHeight = 24;  // ascent + descent in pixels, as a desktop font height
    bool bold = true;
    bool fixedPitch = false;  // fall back to a monospaced face rather than a sans face
    int firstCode = 32;
    int count = 96;
};

struct RasterizedFont {
    std::string family;  // the family actually used
    std::string file;
    bool fallback = false;            // the requested face was not found and a generic one is used
    std::vector<GlyphBitmap> glyphs;  // one per code from firstCode
};

// Finds the face (or, for a name the program carries no face of, its sans or
// monospaced face, saying so on standard error) and renders the requested
// codes. False with a reason when the face's file is missing or unusable.
bool rasterizeFont(const FontRequest& request, RasterizedFont& font, std::string& error);

}  // namespace platform
