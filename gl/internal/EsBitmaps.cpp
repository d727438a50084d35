// Bitmaps and the raster position: glyph quads from the atlas, drawn a
// page at a time through the glyph program.
#include "gl/internal/EsBitmaps.h"

#include "gl/internal/EsContext.h"
#include "gl/internal/EsDrawing.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace gl {

namespace {

float fogFactor(const FogGroup& fog, float distance)
{
    float f = 1.0f;
    switch (fog.mode) {
    case GL_LINEAR: f = fog.end == fog.start ? 1.0f : (fog.end - distance) / (fog.end - fog.start); break;
    case GL_EXP: f = std::exp(-fog.density * distance); break;
    default: f = std::exp(-(fog.density * distance) * (fog.density * distance)); break;
    }
    return std::clamp(f, 0.0f, 1.0f);
}

// A bitmap's bits, unpacked as the pixel-store state says, as one byte per
// pixel (255 where the bit is set), bottom row first as GL reads it.
std::vector<std::uint8_t> unpackBitmap(GLsizei width, GLsizei height, const GLubyte* bits, const PixelStore& store)
{
    std::vector<std::uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    if (!bits) return mask;
    const size_t rowPixels = static_cast<size_t>(store.unpackRowLength > 0 ? store.unpackRowLength : width);
    const size_t alignment = static_cast<size_t>(store.unpackAlignment);
    const size_t rowBytes = ((rowPixels + 7) / 8 + alignment - 1) / alignment * alignment;
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        const GLubyte* source = bits + (row + static_cast<size_t>(store.unpackSkipRows)) * rowBytes;
        for (size_t column = 0; column < static_cast<size_t>(width); ++column) {
            const size_t bit = column + static_cast<size_t>(store.unpackSkipPixels);
            const unsigned shift = store.unpackLsbFirst ? unsigned(bit % 8) : unsigned(7 - bit % 8);
            if ((source[bit / 8] >> shift) & 1u) mask[row * static_cast<size_t>(width) + column] = 255;
        }
    }
    return mask;
}

}  // namespace

void EsBitmaps::start()
{
    glGenBuffers(1, &glyphBuffer_);
    glGenVertexArrays(1, &glyphArray_);
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    maxViewport_ = std::min(maxViewport[0], maxViewport[1]);
}

void EsBitmaps::release()
{
    glDeleteBuffers(1, &glyphBuffer_);
    glDeleteVertexArrays(1, &glyphArray_);
    atlas_.release();
}

void EsBitmaps::RasterPos2f(GLfloat x, GLfloat y)
{
    if (core_.recorded([=](EsContext& c) { c.RasterPos2f(x, y); })) return;
    const Vec4 eye = transform(core_.matrices.modelview.back(), {x, y, 0.0f, 1.0f});
    const Vec4 clip = transform(core_.matrices.projection.back(), eye);
    RasterPosition& raster = core_.state.current.raster;
    const float w = clip[3];
    raster.valid = w > 0.0f && std::abs(clip[0]) <= w && std::abs(clip[1]) <= w && std::abs(clip[2]) <= w;
    if (!raster.valid) return;
    const auto& v = core_.state.viewport.rectangle;
    raster.window = {float(v[0]) + (clip[0] / w + 1.0f) * 0.5f * float(v[2]),
                     float(v[1]) + (clip[1] / w + 1.0f) * 0.5f * float(v[3]), (clip[2] / w + 1.0f) * 0.5f};
    raster.eyeDistance = std::abs(eye[2]);
    // The raster takes the current colour; the show sets raster positions
    // with lighting off, where GL does the same.
    for (size_t c = 0; c < 4; ++c) raster.colour[c] = std::clamp(core_.state.current.vertex.colour[c], 0.0f, 1.0f);
}

void EsBitmaps::Bitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                       const GLubyte* bitmap)
{
    if (width < 0 || height < 0) return core_.setError(GL_INVALID_VALUE);
    BitmapOp op{GlyphAtlas::Place{}, width, height, xorig, yorig, xmove, ymove};
    if (width > 0 && height > 0) {
        const std::vector<std::uint8_t> mask = unpackBitmap(width, height, bitmap, core_.pixels);
        // Glyphs are stored once, however often a font is built again.
        std::string key(reinterpret_cast<const char*>(&width), sizeof width);
        key.append(reinterpret_cast<const char*>(&height), sizeof height);
        key.append(mask.begin(), mask.end());
        const auto known = glyphPlaces_.find(key);
        if (known != glyphPlaces_.end()) {
            op.place = known->second;
        } else {
            const bool stored = atlas_.add(width, height, mask, op.place);
            core_.restoreTextureBinding();
            if (!stored) return core_.setError(GL_OUT_OF_MEMORY);
            glyphPlaces_.emplace(std::move(key), op.place);
        }
    }
    if (core_.compilingOnly()) return core_.append({.kind = ListOp::Bitmap, .bitmap = op});
    drawBitmap(op);
    flushGlyphs();
}

// Places the bitmap at the raster position as GL does (the corner at the
// floor of the position less the origin, with Mesa's small bias) and moves
// the raster position on. An invalid position draws nothing.
void EsBitmaps::drawBitmap(const BitmapOp& bitmap)
{
    RasterPosition& raster = core_.state.current.raster;
    if (!raster.valid) return;
    if (bitmap.place.page >= 0) {
        constexpr float kBias = 0.0001f;
        GlyphQuad quad;
        quad.x0 = std::floor(raster.window[0] + kBias - bitmap.xorig);
        quad.y0 = std::floor(raster.window[1] + kBias - bitmap.yorig);
        quad.x1 = quad.x0 + float(bitmap.width);
        quad.y1 = quad.y0 + float(bitmap.height);
        quad.z = raster.window[2];
        constexpr float kSide = float(GlyphAtlas::kPageSide);
        quad.u0 = float(bitmap.place.x) / kSide;
        quad.v0 = float(bitmap.place.y) / kSide;
        quad.u1 = float(bitmap.place.x + bitmap.width) / kSide;
        quad.v1 = float(bitmap.place.y + bitmap.height) / kSide;
        quad.colour = raster.colour;
        if (core_.state.on(EnableFog)) {
            const float f = fogFactor(core_.state.fog, raster.eyeDistance);
            for (size_t c = 0; c < 3; ++c) quad.colour[c] = f * quad.colour[c] + (1.0f - f) * core_.state.fog.colour[c];
        }
        quad.page = bitmap.place.page;
        glyphs_.push_back(quad);
    }
    raster.window[0] += bitmap.xmove;
    raster.window[1] += bitmap.ymove;
}

// Draws the glyph quads gathered so far, a draw per atlas page. Bitmaps are
// window-aligned and not clipped by the viewport, so they are drawn through
// the largest viewport at the window's origin; they are never textured
// and never culled.
void EsBitmaps::flushGlyphs()
{
    if (glyphs_.empty()) return;
    Program* program = core_.programs.glyphs();
    if (!program) {
        glyphs_.clear();
        return core_.setError(GL_OUT_OF_MEMORY);
    }
    const float side = float(maxViewport_);
    const auto ndc = [side](float window) { return window / side * 2.0f - 1.0f; };
    glUseProgram(program->id);
    core_.usedProgram = program->id;
    glViewport(0, 0, maxViewport_, maxViewport_);
    if (core_.state.on(EnableCullFace)) glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(glyphArray_);
    std::stable_sort(glyphs_.begin(), glyphs_.end(),
                     [](const GlyphQuad& a, const GlyphQuad& b) { return a.page < b.page; });
    std::vector<Vertex> vertices;
    vertices.reserve(glyphs_.size() * 6);
    for (size_t begin = 0; begin < glyphs_.size();) {
        const int page = glyphs_[begin].page;
        vertices.clear();
        size_t end = begin;
        for (; end < glyphs_.size() && glyphs_[end].page == page; ++end) {
            const GlyphQuad& q = glyphs_[end];
            const float z = q.z * 2.0f - 1.0f;
            const auto corner = [&](float x, float y, float u, float v) {
                Vertex vertex;
                vertex.position = {ndc(x), ndc(y), z};
                vertex.colour = q.colour;
                vertex.texCoord = {u, v};
                vertices.push_back(vertex);
            };
            corner(q.x0, q.y0, q.u0, q.v0);
            corner(q.x1, q.y0, q.u1, q.v0);
            corner(q.x1, q.y1, q.u1, q.v1);
            corner(q.x0, q.y0, q.u0, q.v0);
            corner(q.x1, q.y1, q.u1, q.v1);
            corner(q.x0, q.y1, q.u0, q.v1);
        }
        glBindTexture(GL_TEXTURE_2D, atlas_.texture(page));
        pointAttributes(glyphBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                     GL_STREAM_DRAW);
        DrawOp op;
        op.count = static_cast<GLsizei>(vertices.size());
        op.sentAttributes = SentColour | SentTexCoord;
        applyCurrentAttributes(op, core_.state.current.vertex);
        glDrawArrays(GL_TRIANGLES, 0, op.count);
        begin = end;
    }
    glyphs_.clear();
    glBindTexture(GL_TEXTURE_2D, core_.state.texture.units[0].binding);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + core_.state.texture.activeUnit));
    if (core_.state.on(EnableCullFace)) glEnable(GL_CULL_FACE);
    const auto& viewport = core_.state.viewport.rectangle;
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace gl
