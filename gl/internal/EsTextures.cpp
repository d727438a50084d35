// Textures, texture units and coordinate generation, and read-back.
// Textures are kept as RGBA8 whatever their GL 1.x format (luminance
// replicated, alpha 1 where the format has none, white where it has only
// alpha), so that modulating by them gives GL's result; the size of every
// level is tracked so that an incomplete texture leaves its unit disabled,
// as GL 1.x does.
#include "gl/internal/EsTextures.h"

#include "gl/internal/EsContext.h"
#include "gl/internal/UnpackStore.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace gl {

namespace {

// Components of a client pixel format, or 0 when it is not one we read.
int componentsOf(GLenum format)
{
    switch (format) {
    case GL_RGBA: return 4;
    case GL_RGB: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_LUMINANCE:
    case GL_ALPHA:
    case GL_RED: return 1;
    default: return 0;
    }
}

// What the texture keeps of its pixels: the base format of an internal format.
GLenum baseFormatOf(GLint internalFormat)
{
    switch (internalFormat) {
    case 1:
    case GL_LUMINANCE:
    case GL_LUMINANCE8: return GL_LUMINANCE;
    case 2:
    case GL_LUMINANCE_ALPHA:
    case GL_LUMINANCE8_ALPHA8: return GL_LUMINANCE_ALPHA;
    case GL_ALPHA:
    case GL_ALPHA8: return GL_ALPHA;
    case 3:
    case GL_RGB:
    case GL_RGB8: return GL_RGB;
    case 4:
    case GL_RGBA:
    case GL_RGBA8: return GL_RGBA;
    default: return 0;
    }
}

// One source pixel as RGBA.
std::array<GLubyte, 4> readPixel(const GLubyte* p, GLenum format)
{
    switch (format) {
    case GL_RGBA: return {p[0], p[1], p[2], p[3]};
    case GL_RGB: return {p[0], p[1], p[2], 255};
    case GL_LUMINANCE_ALPHA: return {p[0], p[0], p[0], p[1]};
    case GL_LUMINANCE: return {p[0], p[0], p[0], 255};
    case GL_ALPHA: return {0, 0, 0, p[0]};
    default: return {p[0], 0, 0, 255};
    }
}

// The pixel as a texture of `base` format keeps it, widened to RGBA.
std::array<GLubyte, 4> keptAs(std::array<GLubyte, 4> rgba, GLenum base)
{
    switch (base) {
    case GL_RGB: return {rgba[0], rgba[1], rgba[2], 255};
    case GL_LUMINANCE: return {rgba[0], rgba[0], rgba[0], 255};
    case GL_LUMINANCE_ALPHA: return {rgba[0], rgba[0], rgba[0], rgba[3]};
    case GL_ALPHA: return {255, 255, 255, rgba[3]};
    default: return rgba;
    }
}

// Tightly packed RGBA from client memory read as the unpack state says.
std::vector<GLubyte> unpackedRgba(GLsizei width, GLsizei height, GLenum format, const void* data,
                                  const PixelStore& store, GLenum base)
{
    std::vector<GLubyte> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    if (!data) return rgba;
    const auto components = static_cast<size_t>(componentsOf(format));
    const size_t rowPixels = static_cast<size_t>(store.unpackRowLength > 0 ? store.unpackRowLength : width);
    const size_t alignment = static_cast<size_t>(store.unpackAlignment);
    const size_t rowBytes = (rowPixels * components + alignment - 1) / alignment * alignment;
    const auto* bytes = static_cast<const GLubyte*>(data);
    for (size_t y = 0; y < static_cast<size_t>(height); ++y) {
        const GLubyte* row = bytes + (y + static_cast<size_t>(store.unpackSkipRows)) * rowBytes +
                             static_cast<size_t>(store.unpackSkipPixels) * components;
        for (size_t x = 0; x < static_cast<size_t>(width); ++x) {
            const auto pixel = keptAs(readPixel(row + x * components, format), base);
            std::memcpy(&rgba[(y * static_cast<size_t>(width) + x) * 4], pixel.data(), 4);
        }
    }
    return rgba;
}

bool usesMipmaps(GLint minFilter)
{
    return minFilter == GL_NEAREST_MIPMAP_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR ||
           minFilter == GL_LINEAR_MIPMAP_NEAREST || minFilter == GL_LINEAR_MIPMAP_LINEAR;
}

GLenum sphereOrNot(GLfloat param) { return static_cast<GLenum>(param); }

}  // namespace

bool EsTextures::Texture::complete() const
{
    const auto base = levels.find(0);
    if (base == levels.end() || base->second[0] <= 0 || base->second[1] <= 0) return false;
    if (!usesMipmaps(minFilter)) return true;
    GLsizei width = base->second[0], height = base->second[1];
    for (GLint level = 1; width > 1 || height > 1; ++level) {
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
        const auto found = levels.find(level);
        if (found == levels.end() || found->second != std::array<GLsizei, 2>{width, height}) return false;
    }
    return true;
}

void EsTextures::start() { glGenFramebuffers(1, &readFramebuffer_); }

void EsTextures::release() { glDeleteFramebuffers(1, &readFramebuffer_); }

bool EsTextures::usable(int unit) const
{
    const TextureUnit& u = core_.state.texture.units[static_cast<size_t>(unit)];
    if (!core_.state.on(unitBit(EnableTexture2D, unit))) return false;
    const auto found = textures_.find(u.binding);
    return found != textures_.end() && found->second.complete();
}

void EsTextures::GenTextures(GLsizei n, GLuint* textures)
{
    if (n < 0) return core_.setError(GL_INVALID_VALUE);
    glGenTextures(n, textures);
    for (GLsizei i = 0; i < n; ++i) textures_[textures[i]];
}

// Units bound to a deleted texture fall back to texture 0.
void EsTextures::DeleteTextures(GLsizei n, const GLuint* textures)
{
    if (n < 0) return core_.setError(GL_INVALID_VALUE);
    for (GLsizei i = 0; i < n; ++i) {
        if (textures[i] == 0) continue;
        textures_.erase(textures[i]);
        for (TextureUnit& unit : core_.state.texture.units)
            if (unit.binding == textures[i]) unit.binding = 0;
    }
    glDeleteTextures(n, textures);
}

// Binding a name never made makes it, as GL 1.x does.
void EsTextures::BindTexture(GLenum target, GLuint texture)
{
    if (core_.recorded([=](EsContext& c) { c.BindTexture(target, texture); })) return;
    if (target != GL_TEXTURE_2D) return core_.setError(GL_INVALID_ENUM);
    textures_[texture];
    core_.state.texture.active().binding = texture;
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Only GL_UNSIGNED_BYTE data and border 0 are taken (the show sends no
// other); a texture image is not kept in a display list but made at once.
void EsTextures::TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                            GLint border, GLenum format, GLenum type, const GLvoid* pixels)
{
    if (target != GL_TEXTURE_2D) return core_.setError(GL_INVALID_ENUM);
    const GLenum base = baseFormatOf(internalFormat);
    if (base == 0 || componentsOf(format) == 0 || type != GL_UNSIGNED_BYTE) return core_.setError(GL_INVALID_ENUM);
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    if (level < 0 || border != 0 || width < 0 || height < 0 || width > maxSide || height > maxSide)
        return core_.setError(GL_INVALID_VALUE);
    const std::vector<GLubyte> rgba = unpackedRgba(width, height, format, pixels, core_.pixels, base);
    applyUnpackStore(kTightRows);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    core_.restoreTextureBinding();
    textures_[core_.state.texture.active().binding].levels[level] = {width, height};
}

// GL 1.x's GL_CLAMP has no ES counterpart; edge clamping stands in for it.
void EsTextures::TexParameteri(GLenum target, GLenum pname, GLint param)
{
    if (core_.recorded([=](EsContext& c) { c.TexParameteri(target, pname, param); })) return;
    if (target != GL_TEXTURE_2D) return core_.setError(GL_INVALID_ENUM);
    constexpr GLint kClamp = 0x2900;
    if ((pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T) && param == kClamp) param = GL_CLAMP_TO_EDGE;
    if (pname == GL_TEXTURE_MIN_FILTER) textures_[core_.state.texture.active().binding].minFilter = param;
    glTexParameteri(GL_TEXTURE_2D, pname, param);
}

void EsTextures::GetTexParameteriv(GLenum target, GLenum pname, GLint* params)
{
    if (target != GL_TEXTURE_2D) return core_.setError(GL_INVALID_ENUM);
    glGetTexParameteriv(GL_TEXTURE_2D, pname, params);
}

void EsTextures::GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params)
{
    if (target != GL_TEXTURE_2D) return core_.setError(GL_INVALID_ENUM);
    if (pname != GL_TEXTURE_WIDTH && pname != GL_TEXTURE_HEIGHT) return core_.setError(GL_INVALID_ENUM);
    const Texture& texture = textures_[core_.state.texture.active().binding];
    const auto found = texture.levels.find(level);
    const std::array<GLsizei, 2> size = found == texture.levels.end() ? std::array<GLsizei, 2>{0, 0} : found->second;
    params[0] = pname == GL_TEXTURE_WIDTH ? size[0] : size[1];
}

// Reads the level through a framebuffer it is attached to: RGBA bytes only.
void EsTextures::GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels)
{
    if (target != GL_TEXTURE_2D || format != GL_RGBA || type != GL_UNSIGNED_BYTE)
        return core_.setError(GL_INVALID_ENUM);
    const GLuint name = core_.state.texture.active().binding;
    const Texture& texture = textures_[name];
    const auto found = texture.levels.find(level);
    if (found == texture.levels.end()) return;
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, level);
    glReadPixels(0, 0, found->second[0], found->second[1], GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
}

void EsTextures::ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE) return core_.setError(GL_INVALID_ENUM);
    glReadPixels(x, y, width, height, format, type, pixels);
}

// Scales by averaging the source area each destination pixel covers
// (GLU's box filter); only byte components.
GLint EsTextures::ScaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn,
                             GLint widthOut, GLint heightOut, GLenum typeOut, GLvoid* dataOut)
{
    const int components = componentsOf(format);
    if (components == 0 || typeIn != GL_UNSIGNED_BYTE || typeOut != GL_UNSIGNED_BYTE) return GL_INVALID_ENUM;
    if (widthIn <= 0 || heightIn <= 0 || widthOut <= 0 || heightOut <= 0) return GL_INVALID_VALUE;
    const auto* in = static_cast<const GLubyte*>(dataIn);
    auto* out = static_cast<GLubyte*>(dataOut);
    const double sx = double(widthIn) / widthOut, sy = double(heightIn) / heightOut;
    for (GLint y = 0; y < heightOut; ++y) {
        const double top = y * sy, bottom = (y + 1) * sy;
        for (GLint x = 0; x < widthOut; ++x) {
            const double left = x * sx, right = (x + 1) * sx;
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (auto row = GLint(top); row < heightIn && row < bottom; ++row) {
                const double h = std::min(bottom, row + 1.0) - std::max(top, double(row));
                for (auto column = GLint(left); column < widthIn && column < right; ++column) {
                    const double weight = h * (std::min(right, column + 1.0) - std::max(left, double(column)));
                    const GLubyte* p = in + (size_t(row) * size_t(widthIn) + size_t(column)) * size_t(components);
                    for (int c = 0; c < components; ++c) sum[c] += weight * p[c];
                    area += weight;
                }
            }
            GLubyte* q = out + (size_t(y) * size_t(widthOut) + size_t(x)) * size_t(components);
            for (int c = 0; c < components; ++c) q[c] = GLubyte(area > 0 ? sum[c] / area + 0.5 : 0);
        }
    }
    return 0;
}

// Level 0 at the largest power-of-two size GLU would choose, the rest made
// by the ES mipmap generator.
GLint EsTextures::Build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                                 GLenum type, const void* data)
{
    if (target != GL_TEXTURE_2D || componentsOf(format) == 0 || type != GL_UNSIGNED_BYTE) return GL_INVALID_ENUM;
    if (width < 1 || height < 1) return GL_INVALID_VALUE;
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const auto powerOfTwo = [maxSide](GLsizei side) {
        return std::min<GLsizei>(static_cast<GLsizei>(std::bit_floor(static_cast<unsigned>(side))), maxSide);
    };
    const GLsizei w = powerOfTwo(width), h = powerOfTwo(height);
    const GLenum base = baseFormatOf(internalFormat);
    if (base == 0) return GL_INVALID_ENUM;
    std::vector<GLubyte> rgba = unpackedRgba(width, height, format, data, core_.pixels, base);
    if (w != width || h != height) {
        std::vector<GLubyte> scaled(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        ScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, rgba.data(), w, h, GL_UNSIGNED_BYTE, scaled.data());
        rgba = std::move(scaled);
    }
    const PixelStore saved = core_.pixels;
    core_.pixels = kTightRows;
    TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    core_.pixels = saved;
    core_.restoreTextureBinding();
    glGenerateMipmap(GL_TEXTURE_2D);
    Texture& texture = textures_[core_.state.texture.active().binding];
    GLsizei lw = w, lh = h;
    for (GLint level = 1; lw > 1 || lh > 1; ++level) {
        lw = std::max(1, lw / 2);
        lh = std::max(1, lh / 2);
        texture.levels[level] = {lw, lh};
    }
    return 0;
}

void EsTextures::ActiveTexture(GLenum unit)
{
    if (core_.recorded([unit](EsContext& c) { c.ActiveTexture(unit); })) return;
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kTextureUnits) return core_.setError(GL_INVALID_ENUM);
    core_.state.texture.activeUnit = static_cast<int>(unit - GL_TEXTURE0);
    glActiveTexture(unit);
}

// Only sphere maps generate coordinates here; a coordinate in another mode
// keeps the value sent with the vertex.
void EsTextures::TexGenf(GLenum coord, GLenum pname, GLfloat param)
{
    if (core_.recorded([=](EsContext& c) { c.TexGenf(coord, pname, param); })) return;
    if ((coord != GL_S && coord != GL_T) || pname != GL_TEXTURE_GEN_MODE) return core_.setError(GL_INVALID_ENUM);
    TextureUnit& unit = core_.state.texture.active();
    (coord == GL_S ? unit.modeS : unit.modeT) = sphereOrNot(param);
    core_.stateChanged();
}

void EsTextures::GetTexGeniv(GLenum coord, GLenum pname, GLint* params)
{
    if ((coord != GL_S && coord != GL_T) || pname != GL_TEXTURE_GEN_MODE) return core_.setError(GL_INVALID_ENUM);
    const TextureUnit& unit = core_.state.texture.active();
    params[0] = static_cast<GLint>(coord == GL_S ? unit.modeS : unit.modeT);
}

}  // namespace gl
