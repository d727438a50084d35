// Our GL's bitmaps: the raster position, and each glBitmap as a quad from
// the glyph atlas, gathered and drawn a page at a time. A base of
// EsContext; EsLists replays the bitmaps a list holds through it.
#pragma once

#include "gl/internal/EsCore.h"

#include <map>
#include <string>
#include <vector>

namespace gl {

class EsBitmaps {
public:
    explicit EsBitmaps(EsCore& core) : core_(core) {}
    void start();
    void release();

    void RasterPos2f(GLfloat x, GLfloat y);
    void Bitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                const GLubyte* bitmap);

    // Gathers the bitmap's quad at the raster position and moves it on.
    void drawBitmap(const BitmapOp& bitmap);
    // Draws the quads gathered so far.
    void flushGlyphs();

private:
    struct GlyphQuad {
        float x0, y0, x1, y1, z;  // window coordinates
        float u0, v0, u1, v1;
        Vec4 colour;
        int page;
    };

    EsCore& core_;
    GLuint glyphBuffer_ = 0, glyphArray_ = 0;
    GlyphAtlas atlas_;
    std::vector<GlyphQuad> glyphs_;
    std::map<std::string, GlyphAtlas::Place> glyphPlaces_;  // a bitmap's size and bits -> where the atlas holds it
    GLint maxViewport_ = 0;
};

}  // namespace gl
