// Enables, the settings ES keeps too, hints and the attribute stacks.
#include "gl/internal/EsSettings.h"

#include "gl/internal/EsContext.h"
#include "gl/internal/EsLighting.h"

#include <GLES3/gl3.h>

#include <algorithm>

namespace gl {

// ---- enables

void EsSettings::setEnabled(GLenum cap, bool on)
{
    const std::uint32_t bit = enableBitOf(cap, core_.state.texture.activeUnit);
    if (!bit) return core_.setError(GL_INVALID_ENUM);
    core_.state.enables = on ? core_.state.enables | bit : core_.state.enables & ~bit;
    if (esKeepsCapability(cap)) on ? glEnable(cap) : glDisable(cap);
    if (bit == EnableColourMaterial) trackColourMaterial(core_.state);
    core_.stateChanged();
}

void EsSettings::Enable(GLenum cap)
{
    if (core_.recorded([cap](EsContext& c) { c.Enable(cap); })) return;
    setEnabled(cap, true);
}

void EsSettings::Disable(GLenum cap)
{
    if (core_.recorded([cap](EsContext& c) { c.Disable(cap); })) return;
    setEnabled(cap, false);
}

GLboolean EsSettings::IsEnabled(GLenum cap)
{
    const std::uint32_t bit = enableBitOf(cap, core_.state.texture.activeUnit);
    if (!bit) core_.setError(GL_INVALID_ENUM);
    return core_.state.on(bit) ? GL_TRUE : GL_FALSE;
}

// ---- state ES keeps too

void EsSettings::BlendFunc(GLenum source, GLenum destination)
{
    if (core_.recorded([=](EsContext& c) { c.BlendFunc(source, destination); })) return;
    core_.state.colourBuffer.blendSource = source;
    core_.state.colourBuffer.blendDestination = destination;
    glBlendFunc(source, destination);
}

void EsSettings::DepthFunc(GLenum func)
{
    if (core_.recorded([=](EsContext& c) { c.DepthFunc(func); })) return;
    core_.state.depth.func = func;
    glDepthFunc(func);
}

void EsSettings::CullFace(GLenum mode)
{
    if (core_.recorded([=](EsContext& c) { c.CullFace(mode); })) return;
    core_.state.polygon.cullFaceMode = mode;
    glCullFace(mode);
}

void EsSettings::ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (core_.recorded([=](EsContext& c) { c.ClearColor(red, green, blue, alpha); })) return;
    const auto unit = [](GLclampf value) { return std::clamp(value, 0.0f, 1.0f); };
    core_.state.colourBuffer.clearColour = {unit(red), unit(green), unit(blue), unit(alpha)};
    glClearColor(red, green, blue, alpha);
}

void EsSettings::ClearDepth(GLclampd depth)
{
    if (core_.recorded([=](EsContext& c) { c.ClearDepth(depth); })) return;
    core_.state.depth.clearDepth = std::clamp(depth, 0.0, 1.0);
    glClearDepthf(static_cast<GLfloat>(core_.state.depth.clearDepth));
}

void EsSettings::Clear(GLbitfield mask)
{
    if (core_.recorded([=](EsContext& c) { c.Clear(mask); })) return;
    glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

void EsSettings::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (core_.recorded([=](EsContext& c) { c.Viewport(x, y, width, height); })) return;
    if (width < 0 || height < 0) return core_.setError(GL_INVALID_VALUE);
    core_.state.viewport.rectangle = {x, y, width, height};
    glViewport(x, y, width, height);
}

void EsSettings::Finish() { glFinish(); }

// Hints are kept for queries; the shaders always interpolate in perspective.
void EsSettings::Hint(GLenum target, GLenum mode)
{
    if (core_.recorded([=](EsContext& c) { c.Hint(target, mode); })) return;
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) core_.state.hints.perspective = mode;
    if (target == GL_FOG_HINT) core_.state.hints.fog = mode;
}

void EsSettings::PixelStorei(GLenum pname, GLint param)
{
    PixelStore& p = core_.pixels;
    const auto alignment = [this](GLint& field, GLint value) {
        if (value != 1 && value != 2 && value != 4 && value != 8) return core_.setError(GL_INVALID_VALUE);
        field = value;
    };
    const auto count = [this](GLint& field, GLint value) {
        if (value < 0) return core_.setError(GL_INVALID_VALUE);
        field = value;
    };
    switch (pname) {
    case GL_UNPACK_ALIGNMENT: alignment(p.unpackAlignment, param); break;
    case GL_UNPACK_ROW_LENGTH: count(p.unpackRowLength, param); break;
    case GL_UNPACK_SKIP_ROWS: count(p.unpackSkipRows, param); break;
    case GL_UNPACK_SKIP_PIXELS: count(p.unpackSkipPixels, param); break;
    case GL_PACK_ALIGNMENT: alignment(p.packAlignment, param); break;
    case GL_PACK_ROW_LENGTH: count(p.packRowLength, param); break;
    case GL_PACK_SKIP_ROWS: count(p.packSkipRows, param); break;
    case GL_PACK_SKIP_PIXELS: count(p.packSkipPixels, param); break;
    // ES has no bit or byte reordering: kept for queries and for bitmaps,
    // which are unpacked here.
    case GL_UNPACK_LSB_FIRST: p.unpackLsbFirst = param ? GL_TRUE : GL_FALSE; return;
    case GL_UNPACK_SWAP_BYTES: p.unpackSwapBytes = param ? GL_TRUE : GL_FALSE; return;
    case GL_PACK_LSB_FIRST: p.packLsbFirst = param ? GL_TRUE : GL_FALSE; return;
    case GL_PACK_SWAP_BYTES: p.packSwapBytes = param ? GL_TRUE : GL_FALSE; return;
    default: return core_.setError(GL_INVALID_ENUM);
    }
    glPixelStorei(pname, param);
}

// ---- attribute stacks

void EsSettings::PushAttrib(GLbitfield mask)
{
    if (core_.recorded([mask](EsContext& c) { c.PushAttrib(mask); })) return;
    if (!attribStack_.push(core_.state, mask)) core_.setError(GL_STACK_OVERFLOW);
}

void EsSettings::PopAttrib()
{
    if (core_.recorded([](EsContext& c) { c.PopAttrib(); })) return;
    if (!attribStack_.pop(core_.state)) return core_.setError(GL_STACK_UNDERFLOW);
    core_.syncPassThroughState();
}

void EsSettings::PushClientAttrib(GLbitfield)
{
    if (!clientStack_.push(core_.pixels)) core_.setError(GL_STACK_OVERFLOW);
}

void EsSettings::PopClientAttrib()
{
    if (!clientStack_.pop(core_.pixels)) return core_.setError(GL_STACK_UNDERFLOW);
    core_.syncPassThroughState();
}

}  // namespace gl
