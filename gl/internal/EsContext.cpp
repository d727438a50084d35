// Our implementation's start and stop, errors, enables, the state ES keeps
// too (blend, depth, culling, clearing, viewport, pixel storage), queries and
// the attribute stacks. Matrices are in EsTransform.cpp, lights, material
// and fog in EsLighting.cpp, drawing, display lists and bitmaps in
// EsDrawing.cpp, textures and read-back in EsTextures.cpp.
#include "gl/internal/EsContext.h"

#include "gl/internal/EsQueries.h"
#include "gl/internal/UnpackStore.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace gl {

EsContext::EsContext() = default;

EsContext::~EsContext() = default;

bool EsContext::start(std::string& error)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3) {
        error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "no version") + ")";
        return false;
    }
    if (!programs_.forFeatures(0) || !programs_.glyphs()) {
        error = programs_.lastError();
        programs_.release();
        return false;
    }
    glGenBuffers(1, &streamBuffer_);
    glGenVertexArrays(1, &streamArray_);
    glGenBuffers(1, &glyphBuffer_);
    glGenVertexArrays(1, &glyphArray_);
    glGenFramebuffers(1, &readFramebuffer_);
    extensions_ = "GL_ARB_multitexture";
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    state_.viewport.rectangle = {viewport[0], viewport[1], viewport[2], viewport[3]};
    GLint maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    maxViewport_ = std::min(maxViewport[0], maxViewport[1]);
    syncPassThroughState();
    return true;
}

void EsContext::stop()
{
    for (auto& [name, list] : lists_) {
        glDeleteBuffers(1, &list.buffer);
        glDeleteBuffers(1, &list.indexBuffer);
        glDeleteVertexArrays(1, &list.vertexArray);
    }
    lists_.clear();
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteVertexArrays(1, &streamArray_);
    glDeleteBuffers(1, &glyphBuffer_);
    glDeleteVertexArrays(1, &glyphArray_);
    glDeleteFramebuffers(1, &readFramebuffer_);
    atlas_.release();
    programs_.release();
}

void EsContext::record(std::function<void(EsContext&)> command)
{
    ListOp op;
    op.kind = ListOp::State;
    op.state = std::move(command);
    compiling_->ops.push_back(std::move(op));
}

void EsContext::setError(GLenum error)
{
    if (error_ == GL_NO_ERROR) error_ = error;
}

GLenum EsContext::GetError()
{
    const GLenum error = error_;
    error_ = GL_NO_ERROR;
    return error;
}

// The state ES keeps itself: pushed whole after a pop of attributes.
void EsContext::syncPassThroughState()
{
    const auto toggle = [this](GLenum cap, std::uint32_t bit) { state_.on(bit) ? glEnable(cap) : glDisable(cap); };
    toggle(GL_BLEND, EnableBlend);
    toggle(GL_DEPTH_TEST, EnableDepthTest);
    toggle(GL_CULL_FACE, EnableCullFace);
    glBlendFunc(state_.colourBuffer.blendSource, state_.colourBuffer.blendDestination);
    glDepthFunc(state_.depth.func);
    glCullFace(state_.polygon.cullFaceMode);
    const Vec4& clear = state_.colourBuffer.clearColour;
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClearDepthf(static_cast<GLfloat>(state_.depth.clearDepth));
    const auto& viewport = state_.viewport.rectangle;
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, state_.texture.units[static_cast<size_t>(unit)].binding);
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + state_.texture.activeUnit));
    applyUnpackStore(pixels_);
    glPixelStorei(GL_PACK_ALIGNMENT, pixels_.packAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, pixels_.packRowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, pixels_.packSkipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, pixels_.packSkipPixels);
    stateChanged();
}

// ---- enables

void EsContext::setEnabled(GLenum cap, bool on)
{
    const std::uint32_t bit = enableBitOf(cap, state_.texture.activeUnit);
    if (!bit) return setError(GL_INVALID_ENUM);
    state_.enables = on ? state_.enables | bit : state_.enables & ~bit;
    if (esKeepsCapability(cap)) on ? glEnable(cap) : glDisable(cap);
    if (bit == EnableColourMaterial) trackColourMaterial();
    stateChanged();
}

void EsContext::Enable(GLenum cap)
{
    if (recorded([cap](EsContext& c) { c.Enable(cap); })) return;
    setEnabled(cap, true);
}

void EsContext::Disable(GLenum cap)
{
    if (recorded([cap](EsContext& c) { c.Disable(cap); })) return;
    setEnabled(cap, false);
}

GLboolean EsContext::IsEnabled(GLenum cap)
{
    const std::uint32_t bit = enableBitOf(cap, state_.texture.activeUnit);
    if (!bit) setError(GL_INVALID_ENUM);
    return state_.on(bit) ? GL_TRUE : GL_FALSE;
}

// ---- state ES keeps too

void EsContext::BlendFunc(GLenum source, GLenum destination)
{
    if (recorded([=](EsContext& c) { c.BlendFunc(source, destination); })) return;
    state_.colourBuffer.blendSource = source;
    state_.colourBuffer.blendDestination = destination;
    glBlendFunc(source, destination);
}

void EsContext::DepthFunc(GLenum func)
{
    if (recorded([=](EsContext& c) { c.DepthFunc(func); })) return;
    state_.depth.func = func;
    glDepthFunc(func);
}

void EsContext::CullFace(GLenum mode)
{
    if (recorded([=](EsContext& c) { c.CullFace(mode); })) return;
    state_.polygon.cullFaceMode = mode;
    glCullFace(mode);
}

void EsContext::ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (recorded([=](EsContext& c) { c.ClearColor(red, green, blue, alpha); })) return;
    const auto unit = [](GLclampf value) { return std::clamp(value, 0.0f, 1.0f); };
    state_.colourBuffer.clearColour = {unit(red), unit(green), unit(blue), unit(alpha)};
    glClearColor(red, green, blue, alpha);
}

void EsContext::ClearDepth(GLclampd depth)
{
    if (recorded([=](EsContext& c) { c.ClearDepth(depth); })) return;
    state_.depth.clearDepth = std::clamp(depth, 0.0, 1.0);
    glClearDepthf(static_cast<GLfloat>(state_.depth.clearDepth));
}

void EsContext::Clear(GLbitfield mask)
{
    if (recorded([=](EsContext& c) { c.Clear(mask); })) return;
    glClear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

void EsContext::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    if (recorded([=](EsContext& c) { c.Viewport(x, y, width, height); })) return;
    if (width < 0 || height < 0) return setError(GL_INVALID_VALUE);
    state_.viewport.rectangle = {x, y, width, height};
    glViewport(x, y, width, height);
}

void EsContext::Finish() { glFinish(); }

// Hints are kept for queries; the shaders always interpolate in perspective.
void EsContext::Hint(GLenum target, GLenum mode)
{
    if (recorded([=](EsContext& c) { c.Hint(target, mode); })) return;
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) state_.hints.perspective = mode;
    if (target == GL_FOG_HINT) state_.hints.fog = mode;
}

void EsContext::PixelStorei(GLenum pname, GLint param)
{
    PixelStore& p = pixels_;
    const auto alignment = [this](GLint& field, GLint value) {
        if (value != 1 && value != 2 && value != 4 && value != 8) return setError(GL_INVALID_VALUE);
        field = value;
    };
    const auto count = [this](GLint& field, GLint value) {
        if (value < 0) return setError(GL_INVALID_VALUE);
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
    default: return setError(GL_INVALID_ENUM);
    }
    glPixelStorei(pname, param);
}

// ---- queries

template <typename Value>
bool EsContext::query(GLenum name, Value* params) const
{
    const GLenum listMode = compileAndExecute_ ? GL_COMPILE_AND_EXECUTE : GL_COMPILE;
    const QuerySource source{state_,
                             pixels_,
                             matrices_,
                             compiling_ ? compilingName_ : 0,
                             listMode,
                             attribStack_.depth(),
                             clientStack_.depth()};
    QueryValues values;
    if (!queryState(source, name, values)) return false;
    for (size_t i = 0; i < values.count; ++i) {
        if constexpr (std::is_integral_v<Value>)
            params[i] = static_cast<Value>(std::lround(values.at[i]));
        else
            params[i] = static_cast<Value>(values.at[i]);
    }
    return true;
}

void EsContext::GetFloatv(GLenum pname, GLfloat* params)
{
    if (!query(pname, params)) glGetFloatv(pname, params);
}

void EsContext::GetDoublev(GLenum pname, GLdouble* params)
{
    if (query(pname, params)) return;
    GLfloat single[16] = {};
    glGetFloatv(pname, single);
    std::copy(single, single + 16, params);
}

void EsContext::GetIntegerv(GLenum pname, GLint* params)
{
    if (!query(pname, params)) glGetIntegerv(pname, params);
}

const GLubyte* EsContext::GetString(GLenum name)
{
    if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>(extensions_.c_str());
    return glGetString(name);
}

// ---- attribute stacks

void EsContext::PushAttrib(GLbitfield mask)
{
    if (recorded([mask](EsContext& c) { c.PushAttrib(mask); })) return;
    if (!attribStack_.push(state_, mask)) setError(GL_STACK_OVERFLOW);
}

void EsContext::PopAttrib()
{
    if (recorded([](EsContext& c) { c.PopAttrib(); })) return;
    if (!attribStack_.pop(state_)) return setError(GL_STACK_UNDERFLOW);
    syncPassThroughState();
}

void EsContext::PushClientAttrib(GLbitfield)
{
    if (!clientStack_.push(pixels_)) setError(GL_STACK_OVERFLOW);
}

void EsContext::PopClientAttrib()
{
    if (!clientStack_.pop(pixels_)) return setError(GL_STACK_UNDERFLOW);
    syncPassThroughState();
}

}  // namespace gl
