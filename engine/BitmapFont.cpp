#include "engine/BitmapFont.h"

#include "engine/Engine.h"
#include "engine/ScreenOverlay.h"
#include "gl/Gl.h"
#include "platform/FontRasterizer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {

// Display lists take the bitmap as OpenGL reads it: bottom row first.
std::vector<GLubyte> bottomUpRows(const platform::GlyphBitmap& glyph)
{
    std::vector<GLubyte> rows(glyph.bits.size());
    const size_t pitch = static_cast<size_t>(glyph.pitch);
    for (int row = 0; row < glyph.rows; ++row) {
        // With 3 rows of 2 bytes, row 0 moves from bytes 0-1 to bytes 4-5, and row 2 takes its
        // place at the start.
        const auto from = glyph.bits.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(row) * pitch);
        std::copy(from, from + static_cast<std::ptrdiff_t>(pitch),
                  rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(glyph.rows - 1 - row) * pitch));
    }
    return rows;
}

void compileGlyph(GLuint list, const platform::GlyphBitmap& glyph, float advance)
{
    const std::vector<GLubyte> rows = bottomUpRows(glyph);
    // Rows may carry padding bytes beyond the glyph's width.
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, glyph.pitch * 8);
    // GL copies the bitmap into the list while compiling, so the flipped rows need not outlive
    // this function. Pixel store settings are not recorded in lists and have to be right at this
    // point.
    gl::NewList(list, GL_COMPILE);
    // The origin puts the baseline inside the bitmap: a glyph of 18 rows whose top is 14 above the
    // baseline has 4 rows below it. An empty glyph, such as a space, draws nothing but still moves
    // the raster position by its advance.
    gl::Bitmap(glyph.width, glyph.rows, static_cast<GLfloat>(-glyph.left), static_cast<GLfloat>(glyph.rows - glyph.top),
               advance, 0.0f, rows.empty() ? nullptr : rows.data());
    gl::EndList();
}

// Keeps the codes that have a glyph list; the others draw nothing and take no space.
int keepDrawable(char* text)
{
    // The text is packed in place, which works because the write position never passes the read
    // position. "a\nb" becomes "ab" and gives 2.
    int kept = 0;
    for (const char* from = text; *from != '\0'; ++from) {
        const auto code = static_cast<unsigned char>(*from);
        if (code >= BitmapFont::kFirstCode && code < BitmapFont::kFirstCode + BitmapFont::kGlyphCount)
            text[kept++] = *from;
    }
    text[kept] = '\0';
    return kept;
}

}  // namespace

bool BitmapFont::create(Engine& engine, const std::string& face)
{
    engine_ = &engine;
    bandGeneration_ = engine.bandGeneration();
    return build(face, false, engine.band());
}

bool BitmapFont::createFixed(Engine& engine, const std::string& face)
{
    engine_ = &engine;
    bandGeneration_ = engine.bandGeneration();
    return build(face, true, engine.band());
}

bool BitmapFont::build(const std::string& face, bool fixedPitch, const ViewportBand& band)
{
    destroy();
    platform::FontRequest request;
    request.face = face;
    request.cellHeight = scaledToBand(kCellHeight, band);
    request.bold = true;
    request.fixedPitch = fixedPitch;
    request.firstCode = kFirstCode;
    request.count = kGlyphCount;
    platform::RasterizedFont font;
    std::string error;
    if (!platform::rasterizeFont(request, font, error)) {
        std::fprintf(stderr, "Bitmap font \"%s\": %s\n", face.c_str(), error.c_str());
        return false;
    }
    std::vector<float> advances(font.glyphs.size());
    for (size_t i = 0; i < advances.size(); ++i) advances[i] = static_cast<float>(font.glyphs[i].advance);
    // Lines keep the composed layout at any size: each glyph advances by its
    // whole-pixel advance in the composed 24-pixel cell, scaled to the band,
    // rather than by its own rounded advance.
    if (request.cellHeight != kCellHeight) {
        request.cellHeight = kCellHeight;
        // The face found the first time, by name: the same glyphs, and a
        // missing face's fallback notice is not given a second time.
        request.face = font.family;
        platform::RasterizedFont composed;
        if (!platform::rasterizeFont(request, composed, error)) return false;
        const float scale = static_cast<float>(band.height) / static_cast<float>(kComposedBandHeight);
        for (size_t i = 0; i < advances.size(); ++i)
            advances[i] = static_cast<float>(composed.glyphs[i].advance) * scale;
    }
    const GLuint base = gl::GenLists(kGlyphCount);
    if (base == 0) return false;
    face_ = font.family;
    fixedPitch_ = fixedPitch;

    gl::PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::PixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    gl::PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    for (size_t i = 0; i < font.glyphs.size(); ++i)
        compileGlyph(base + static_cast<GLuint>(i), font.glyphs[i], advances[i]);
    gl::PopClientAttrib();
    listBase_ = base;
    return true;
}

void BitmapFont::destroy()
{
    // Resetting the base makes a second call harmless and stops later drawing from using deleted
    // lists.
    if (listBase_ != 0) gl::DeleteLists(listBase_, kGlyphCount);
    listBase_ = 0;
}

void BitmapFont::drawText(float x, float y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    drawFormatted(x, y, false, format, args);
    va_end(args);
}

void BitmapFont::drawTextCentred(float x, float y, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    drawFormatted(x, y, true, format, args);
    va_end(args);
}

void BitmapFont::drawFormatted(float x, float y, bool centred, const char* format, va_list args)
{
    if (format == nullptr || listBase_ == 0) return;
    if (engine_ && engine_->bandGeneration() != bandGeneration_) {
        bandGeneration_ = engine_->bandGeneration();
        // The face found the first time, by name, rasterised for the new band.
        if (!build(std::string(face_), fixedPitch_, engine_->band())) return;
    }
    char text[kMaxTextLength + 1];
    if (std::vsnprintf(text, sizeof text, format, args) < 0) return;
    const int length = keepDrawable(text);

    gl::Disable(GL_COLOR_MATERIAL);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_TEXTURE_2D);
    beginScreenOverlay();

    // Bitmap text takes its colour here, when the raster position is set; the
    // white set below only becomes the current colour for later drawing.
    const float startX = centred ? x - static_cast<float>(length) * kCentringWidth * 0.5f : x;
    gl::RasterPos2f(startX, y);
    gl::PushAttrib(GL_LIST_BIT);
    gl::ListBase(listBase_ - kFirstCode);
    gl::Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl::CallLists(length, GL_UNSIGNED_BYTE, text);
    gl::PopAttrib();
    endScreenOverlay();
}

}  // namespace engine
