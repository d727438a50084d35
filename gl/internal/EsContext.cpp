// Our implementation's state entries: enables, matrices, lights, material,
// fog, texture generation, pass-through state, queries and the attribute
// stacks. Drawing, display lists and bitmaps are in EsDrawing.cpp, textures
// and read-back in EsTextures.cpp.
#include "gl/internal/EsContext.h"

#include "gl/internal/UnpackStore.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gl {

namespace {

Vec4 toVec4(const GLfloat* p) { return {p[0], p[1], p[2], p[3]}; }

GLenum sphereOrNot(GLfloat param) { return static_cast<GLenum>(param); }

}  // namespace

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
    state_.viewport = {viewport[0], viewport[1], viewport[2], viewport[3]};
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
    const auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    toggle(GL_BLEND, state_.blend);
    toggle(GL_DEPTH_TEST, state_.depthTest);
    toggle(GL_CULL_FACE, state_.cullFace);
    glBlendFunc(state_.blendSource, state_.blendDestination);
    glDepthFunc(state_.depthFunc);
    glCullFace(state_.cullFaceMode);
    glClearColor(state_.clearColour[0], state_.clearColour[1], state_.clearColour[2], state_.clearColour[3]);
    glClearDepthf(static_cast<GLfloat>(state_.clearDepth));
    glViewport(state_.viewport[0], state_.viewport[1], state_.viewport[2], state_.viewport[3]);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, state_.units[static_cast<size_t>(unit)].binding);
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + state_.activeUnit));
    const PixelStore& p = state_.pixels;
    applyUnpackStore(p);
    glPixelStorei(GL_PACK_ALIGNMENT, p.packAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, p.packRowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, p.packSkipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, p.packSkipPixels);
    stateChanged();
}

// ---- enables

bool EsContext::applyEnable(GLenum cap, bool on)
{
    TextureUnit& unit = state_.units[static_cast<size_t>(state_.activeUnit)];
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) {
        state_.lights[cap - GL_LIGHT0].enabled = on;
        return true;
    }
    switch (cap) {
    case GL_LIGHTING: state_.lighting = on; return true;
    case GL_COLOR_MATERIAL:
        state_.colourMaterial = on;
        trackColourMaterial();
        return true;
    case GL_FOG: state_.fog = on; return true;
    case GL_NORMALIZE: state_.normalize = on; return true;
    case GL_TEXTURE_2D: unit.texture2D = on; return true;
    case GL_TEXTURE_GEN_S: unit.generateS = on; return true;
    case GL_TEXTURE_GEN_T: unit.generateT = on; return true;
    case GL_BLEND:
        state_.blend = on;
        on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        return true;
    case GL_DEPTH_TEST:
        state_.depthTest = on;
        on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        return true;
    case GL_CULL_FACE:
        state_.cullFace = on;
        on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        return true;
    default: return false;
    }
}

void EsContext::Enable(GLenum cap)
{
    if (recorded([cap](EsContext& c) { c.Enable(cap); })) return;
    if (!applyEnable(cap, true)) return setError(GL_INVALID_ENUM);
    stateChanged();
}

void EsContext::Disable(GLenum cap)
{
    if (recorded([cap](EsContext& c) { c.Disable(cap); })) return;
    if (!applyEnable(cap, false)) return setError(GL_INVALID_ENUM);
    stateChanged();
}

bool EsContext::queryEnabled(GLenum cap, bool& known) const
{
    known = true;
    const TextureUnit& unit = state_.units[static_cast<size_t>(state_.activeUnit)];
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) return state_.lights[cap - GL_LIGHT0].enabled;
    switch (cap) {
    case GL_LIGHTING: return state_.lighting;
    case GL_COLOR_MATERIAL: return state_.colourMaterial;
    case GL_FOG: return state_.fog;
    case GL_NORMALIZE: return state_.normalize;
    case GL_TEXTURE_2D: return unit.texture2D;
    case GL_TEXTURE_GEN_S: return unit.generateS;
    case GL_TEXTURE_GEN_T: return unit.generateT;
    case GL_BLEND: return state_.blend;
    case GL_DEPTH_TEST: return state_.depthTest;
    case GL_CULL_FACE: return state_.cullFace;
    default: known = false; return false;
    }
}

GLboolean EsContext::IsEnabled(GLenum cap)
{
    bool known = false;
    const bool on = queryEnabled(cap, known);
    if (!known) setError(GL_INVALID_ENUM);
    return on ? GL_TRUE : GL_FALSE;
}

// ---- matrices

std::vector<Mat4>& EsContext::currentStack()
{
    switch (state_.matrixMode) {
    case GL_PROJECTION: return projection_;
    case GL_TEXTURE: return textureMatrices_[static_cast<size_t>(state_.activeUnit)];
    default: return modelview_;
    }
}

Mat4& EsContext::currentMatrix() { return currentStack().back(); }

size_t EsContext::stackLimit() const
{
    switch (state_.matrixMode) {
    case GL_PROJECTION: return kProjectionDepth;
    case GL_TEXTURE: return kTextureDepth;
    default: return kModelviewDepth;
    }
}

void EsContext::multiplyCurrent(const Mat4& m)
{
    currentMatrix() = multiply(currentMatrix(), m);
    stateChanged();
}

void EsContext::MatrixMode(GLenum mode)
{
    if (recorded([mode](EsContext& c) { c.MatrixMode(mode); })) return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) return setError(GL_INVALID_ENUM);
    state_.matrixMode = mode;
}

void EsContext::LoadIdentity()
{
    if (recorded([](EsContext& c) { c.LoadIdentity(); })) return;
    currentMatrix() = kIdentity;
    stateChanged();
}

void EsContext::LoadMatrixf(const GLfloat* m)
{
    Mat4 matrix;
    std::copy(m, m + 16, matrix.begin());
    if (recorded([matrix](EsContext& c) { c.LoadMatrixf(matrix.data()); })) return;
    currentMatrix() = matrix;
    stateChanged();
}

void EsContext::PushMatrix()
{
    if (recorded([](EsContext& c) { c.PushMatrix(); })) return;
    std::vector<Mat4>& stack = currentStack();
    if (stack.size() >= stackLimit()) return setError(GL_STACK_OVERFLOW);
    stack.push_back(stack.back());
}

void EsContext::PopMatrix()
{
    if (recorded([](EsContext& c) { c.PopMatrix(); })) return;
    std::vector<Mat4>& stack = currentStack();
    if (stack.size() <= 1) return setError(GL_STACK_UNDERFLOW);
    stack.pop_back();
    stateChanged();
}

void EsContext::Translatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (recorded([=](EsContext& c) { c.Translatef(x, y, z); })) return;
    multiplyCurrent(translation(x, y, z));
}

void EsContext::Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (recorded([=](EsContext& c) { c.Rotatef(angle, x, y, z); })) return;
    multiplyCurrent(rotation(angle, x, y, z));
}

void EsContext::Scalef(GLfloat x, GLfloat y, GLfloat z)
{
    if (recorded([=](EsContext& c) { c.Scalef(x, y, z); })) return;
    multiplyCurrent(scaling(x, y, z));
}

void EsContext::Perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    if (recorded([=](EsContext& c) { c.Perspective(fovy, aspect, zNear, zFar); })) return;
    multiplyCurrent(perspective(fovy, aspect, zNear, zFar));
}

void EsContext::LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
                       GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    if (recorded([=](EsContext& c) { c.LookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ); })) return;
    multiplyCurrent(lookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ));
}

GLint EsContext::Project(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection,
                         const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ)
{
    double in[4] = {objX, objY, objZ, 1.0}, eye[4], clip[4];
    for (int r = 0; r < 4; ++r) eye[r] = model[r] * in[0] + model[4 + r] * in[1] + model[8 + r] * in[2] + model[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    if (clip[3] == 0.0) return GL_FALSE;
    for (int i = 0; i < 3; ++i) clip[i] = clip[i] / clip[3] * 0.5 + 0.5;
    *winX = viewport[0] + clip[0] * viewport[2];
    *winY = viewport[1] + clip[1] * viewport[3];
    *winZ = clip[2];
    return GL_TRUE;
}

// ---- lights, material, fog

Light* EsContext::lightFor(GLenum light)
{
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) return nullptr;
    return &state_.lights[light - GL_LIGHT0];
}

Material* EsContext::materialFor(GLenum face) { return &state_.materials[face == GL_BACK ? 1 : 0]; }

void EsContext::Lightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_SPOT_EXPONENT || pname == GL_SPOT_CUTOFF || pname == GL_CONSTANT_ATTENUATION ||
                                pname == GL_LINEAR_ATTENUATION || pname == GL_QUADRATIC_ATTENUATION
                            ? Vec4{params[0], 0, 0, 0}
                        : pname == GL_SPOT_DIRECTION ? Vec4{params[0], params[1], params[2], 0}
                                                     : toVec4(params);
    if (recorded([=](EsContext& c) { c.Lightfv(light, pname, values.data()); })) return;
    Light* target = lightFor(light);
    if (!target) return setError(GL_INVALID_ENUM);
    const Mat4& modelView = modelview_.back();
    switch (pname) {
    case GL_AMBIENT: target->ambient = values; break;
    case GL_DIFFUSE: target->diffuse = values; break;
    case GL_SPECULAR: target->specular = values; break;
    // Position and direction are kept in eye space, as the model-view
    // matrix stands when they are given.
    case GL_POSITION: target->position = transform(modelView, values); break;
    case GL_SPOT_DIRECTION: {
        const Vec4 eye = transform(modelView, {values[0], values[1], values[2], 0.0f});
        target->spotDirection = {eye[0], eye[1], eye[2]};
        break;
    }
    case GL_SPOT_EXPONENT: target->spotExponent = values[0]; break;
    case GL_SPOT_CUTOFF: target->spotCutoff = values[0]; break;
    case GL_CONSTANT_ATTENUATION: target->attenuation[0] = values[0]; break;
    case GL_LINEAR_ATTENUATION: target->attenuation[1] = values[0]; break;
    case GL_QUADRATIC_ATTENUATION: target->attenuation[2] = values[0]; break;
    default: return setError(GL_INVALID_ENUM);
    }
    stateChanged();
}

void EsContext::GetLightfv(GLenum light, GLenum pname, GLfloat* params)
{
    const Light* source = lightFor(light);
    if (!source) return setError(GL_INVALID_ENUM);
    const auto put = [params](const float* from, int n) { std::copy(from, from + n, params); };
    switch (pname) {
    case GL_AMBIENT: put(source->ambient.data(), 4); break;
    case GL_DIFFUSE: put(source->diffuse.data(), 4); break;
    case GL_SPECULAR: put(source->specular.data(), 4); break;
    case GL_POSITION: put(source->position.data(), 4); break;
    case GL_SPOT_DIRECTION: put(source->spotDirection.data(), 3); break;
    case GL_SPOT_EXPONENT: params[0] = source->spotExponent; break;
    case GL_SPOT_CUTOFF: params[0] = source->spotCutoff; break;
    case GL_CONSTANT_ATTENUATION: params[0] = source->attenuation[0]; break;
    case GL_LINEAR_ATTENUATION: params[0] = source->attenuation[1]; break;
    case GL_QUADRATIC_ATTENUATION: params[0] = source->attenuation[2]; break;
    default: setError(GL_INVALID_ENUM);
    }
}

void EsContext::LightModelfv(GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_LIGHT_MODEL_AMBIENT ? toVec4(params) : Vec4{params[0], 0, 0, 0};
    if (recorded([=](EsContext& c) { c.LightModelfv(pname, values.data()); })) return;
    switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: state_.sceneAmbient = values; break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: state_.localViewer = values[0] != 0.0f; break;
    // Kept for queries; back faces are lit with the front material either way.
    case GL_LIGHT_MODEL_TWO_SIDE: state_.twoSide = values[0] != 0.0f; break;
    default: return setError(GL_INVALID_ENUM);
    }
    stateChanged();
}

void EsContext::Materialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_SHININESS ? Vec4{params[0], 0, 0, 0} : toVec4(params);
    if (recorded([=](EsContext& c) { c.Materialfv(face, pname, values.data()); })) return;
    if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return setError(GL_INVALID_ENUM);
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 && face == GL_BACK) || (side == 1 && face == GL_FRONT)) continue;
        Material& m = state_.materials[static_cast<size_t>(side)];
        switch (pname) {
        case GL_AMBIENT: m.ambient = values; break;
        case GL_DIFFUSE: m.diffuse = values; break;
        case GL_SPECULAR: m.specular = values; break;
        case GL_EMISSION: m.emission = values; break;
        case GL_SHININESS: m.shininess = values[0]; break;
        case GL_AMBIENT_AND_DIFFUSE: m.ambient = m.diffuse = values; break;
        default: return setError(GL_INVALID_ENUM);
        }
    }
    stateChanged();
}

void EsContext::GetMaterialfv(GLenum face, GLenum pname, GLfloat* params)
{
    if (face != GL_FRONT && face != GL_BACK) return setError(GL_INVALID_ENUM);
    const Material& m = *materialFor(face);
    const auto put = [params](const Vec4& v) { std::copy(v.begin(), v.end(), params); };
    switch (pname) {
    case GL_AMBIENT: put(m.ambient); break;
    case GL_DIFFUSE: put(m.diffuse); break;
    case GL_SPECULAR: put(m.specular); break;
    case GL_EMISSION: put(m.emission); break;
    case GL_SHININESS: params[0] = m.shininess; break;
    default: setError(GL_INVALID_ENUM);
    }
}

// While colour material is on, the tracked material values are the current
// colour; they keep the last one when it goes off.
void EsContext::trackColourMaterial()
{
    if (!state_.colourMaterial) return;
    const Vec4& colour = state_.current.colour;
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 && state_.colourMaterialFace == GL_BACK) || (side == 1 && state_.colourMaterialFace == GL_FRONT))
            continue;
        Material& m = state_.materials[static_cast<size_t>(side)];
        switch (state_.colourMaterialMode) {
        case GL_AMBIENT: m.ambient = colour; break;
        case GL_DIFFUSE: m.diffuse = colour; break;
        case GL_SPECULAR: m.specular = colour; break;
        case GL_EMISSION: m.emission = colour; break;
        default: m.ambient = m.diffuse = colour; break;
        }
    }
}

void EsContext::ColorMaterial(GLenum face, GLenum mode)
{
    if (recorded([=](EsContext& c) { c.ColorMaterial(face, mode); })) return;
    state_.colourMaterialFace = face;
    state_.colourMaterialMode = mode;
    trackColourMaterial();
    stateChanged();
}

// Shading is always smooth: the show never asks for flat.
void EsContext::ShadeModel(GLenum mode)
{
    if (recorded([mode](EsContext& c) { c.ShadeModel(mode); })) return;
    if (mode != GL_SMOOTH && mode != GL_FLAT) return setError(GL_INVALID_ENUM);
    state_.shadeModel = mode;
}

// Hints are kept for queries; the shaders always interpolate in perspective.
void EsContext::Hint(GLenum target, GLenum mode)
{
    if (recorded([=](EsContext& c) { c.Hint(target, mode); })) return;
    if (target == GL_PERSPECTIVE_CORRECTION_HINT) state_.perspectiveHint = mode;
    if (target == GL_FOG_HINT) state_.fogHint = mode;
}

void EsContext::Fogf(GLenum pname, GLfloat param)
{
    if (pname == GL_FOG_COLOR) return setError(GL_INVALID_ENUM);
    const GLfloat values[4] = {param, 0.0f, 0.0f, 0.0f};
    Fogfv(pname, values);
}

void EsContext::Fogfv(GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_FOG_COLOR ? toVec4(params) : Vec4{params[0], 0, 0, 0};
    if (recorded([=](EsContext& c) { c.Fogfv(pname, values.data()); })) return;
    switch (pname) {
    case GL_FOG_MODE: {
        const auto mode = static_cast<GLenum>(values[0]);
        if (mode != GL_LINEAR && mode != GL_EXP && mode != GL_EXP2) return setError(GL_INVALID_ENUM);
        state_.fogMode = mode;
        break;
    }
    case GL_FOG_DENSITY:
        if (values[0] < 0.0f) return setError(GL_INVALID_VALUE);
        state_.fogDensity = values[0];
        break;
    case GL_FOG_START: state_.fogStart = values[0]; break;
    case GL_FOG_END: state_.fogEnd = values[0]; break;
    case GL_FOG_COLOR: state_.fogColour = values; break;
    default: return setError(GL_INVALID_ENUM);
    }
    stateChanged();
}

// Only sphere maps generate coordinates here; a coordinate in another mode
// keeps the value sent with the vertex.
void EsContext::TexGenf(GLenum coord, GLenum pname, GLfloat param)
{
    if (recorded([=](EsContext& c) { c.TexGenf(coord, pname, param); })) return;
    if ((coord != GL_S && coord != GL_T) || pname != GL_TEXTURE_GEN_MODE) return setError(GL_INVALID_ENUM);
    TextureUnit& unit = state_.units[static_cast<size_t>(state_.activeUnit)];
    (coord == GL_S ? unit.modeS : unit.modeT) = sphereOrNot(param);
    stateChanged();
}

void EsContext::GetTexGeniv(GLenum coord, GLenum pname, GLint* params)
{
    if ((coord != GL_S && coord != GL_T) || pname != GL_TEXTURE_GEN_MODE) return setError(GL_INVALID_ENUM);
    const TextureUnit& unit = state_.units[static_cast<size_t>(state_.activeUnit)];
    params[0] = static_cast<GLint>(coord == GL_S ? unit.modeS : unit.modeT);
}

// ---- pass-through state

void EsContext::BlendFunc(GLenum source, GLenum destination)
{
    if (recorded([=](EsContext& c) { c.BlendFunc(source, destination); })) return;
    state_.blendSource = source;
    state_.blendDestination = destination;
    glBlendFunc(source, destination);
}

void EsContext::DepthFunc(GLenum func)
{
    if (recorded([=](EsContext& c) { c.DepthFunc(func); })) return;
    state_.depthFunc = func;
    glDepthFunc(func);
}

void EsContext::CullFace(GLenum mode)
{
    if (recorded([=](EsContext& c) { c.CullFace(mode); })) return;
    state_.cullFaceMode = mode;
    glCullFace(mode);
}

void EsContext::ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha)
{
    if (recorded([=](EsContext& c) { c.ClearColor(red, green, blue, alpha); })) return;
    state_.clearColour = {std::clamp(red, 0.0f, 1.0f), std::clamp(green, 0.0f, 1.0f), std::clamp(blue, 0.0f, 1.0f),
                          std::clamp(alpha, 0.0f, 1.0f)};
    glClearColor(red, green, blue, alpha);
}

void EsContext::ClearDepth(GLclampd depth)
{
    if (recorded([=](EsContext& c) { c.ClearDepth(depth); })) return;
    state_.clearDepth = std::clamp(depth, 0.0, 1.0);
    glClearDepthf(static_cast<GLfloat>(state_.clearDepth));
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
    state_.viewport = {x, y, width, height};
    glViewport(x, y, width, height);
}

void EsContext::Finish() { glFinish(); }

void EsContext::PixelStorei(GLenum pname, GLint param)
{
    PixelStore& p = state_.pixels;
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

void EsContext::ActiveTexture(GLenum unit)
{
    if (recorded([unit](EsContext& c) { c.ActiveTexture(unit); })) return;
    if (unit < GL_TEXTURE0 || unit >= GL_TEXTURE0 + kTextureUnits) return setError(GL_INVALID_ENUM);
    state_.activeUnit = static_cast<int>(unit - GL_TEXTURE0);
    glActiveTexture(unit);
}

// ---- queries

bool EsContext::queryFloats(GLenum pname, std::vector<double>& values) const
{
    const auto put = [&values](const float* from, int n) { values.assign(from, from + n); };
    const TextureUnit& unit = state_.units[static_cast<size_t>(state_.activeUnit)];
    switch (pname) {
    case GL_MODELVIEW_MATRIX: put(modelview_.back().data(), 16); return true;
    case GL_PROJECTION_MATRIX: put(projection_.back().data(), 16); return true;
    case GL_TEXTURE_MATRIX:
        put(textureMatrices_[static_cast<size_t>(state_.activeUnit)].back().data(), 16);
        return true;
    case GL_CURRENT_COLOR: put(state_.current.colour.data(), 4); return true;
    case GL_CURRENT_NORMAL: put(state_.current.normal.data(), 3); return true;
    case GL_CURRENT_TEXTURE_COORDS:
        values = {state_.current.texCoord[0], state_.current.texCoord[1], 0.0, 1.0};
        return true;
    case GL_CURRENT_RASTER_POSITION:
        values = {state_.raster.window[0], state_.raster.window[1], state_.raster.window[2], 1.0};
        return true;
    case GL_CURRENT_RASTER_COLOR: put(state_.raster.colour.data(), 4); return true;
    case GL_CURRENT_RASTER_POSITION_VALID: values = {state_.raster.valid ? 1.0 : 0.0}; return true;
    case GL_COLOR_CLEAR_VALUE: put(state_.clearColour.data(), 4); return true;
    case GL_DEPTH_CLEAR_VALUE: values = {state_.clearDepth}; return true;
    case GL_FOG_COLOR: put(state_.fogColour.data(), 4); return true;
    case GL_FOG_DENSITY: values = {state_.fogDensity}; return true;
    case GL_FOG_START: values = {state_.fogStart}; return true;
    case GL_FOG_END: values = {state_.fogEnd}; return true;
    case GL_FOG_MODE: values = {double(state_.fogMode)}; return true;
    case GL_LIGHT_MODEL_AMBIENT: put(state_.sceneAmbient.data(), 4); return true;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: values = {state_.localViewer ? 1.0 : 0.0}; return true;
    case GL_LIGHT_MODEL_TWO_SIDE: values = {state_.twoSide ? 1.0 : 0.0}; return true;
    case GL_VIEWPORT: values.assign(state_.viewport.begin(), state_.viewport.end()); return true;
    case GL_MATRIX_MODE: values = {double(state_.matrixMode)}; return true;
    case GL_SHADE_MODEL: values = {double(state_.shadeModel)}; return true;
    case GL_DEPTH_FUNC: values = {double(state_.depthFunc)}; return true;
    case GL_BLEND_SRC: values = {double(state_.blendSource)}; return true;
    case GL_BLEND_DST: values = {double(state_.blendDestination)}; return true;
    case GL_CULL_FACE_MODE: values = {double(state_.cullFaceMode)}; return true;
    case GL_COLOR_MATERIAL_FACE: values = {double(state_.colourMaterialFace)}; return true;
    case GL_COLOR_MATERIAL_PARAMETER: values = {double(state_.colourMaterialMode)}; return true;
    case GL_LIST_BASE: values = {double(state_.listBase)}; return true;
    case GL_LIST_INDEX: values = {double(compiling_ ? compilingName_ : 0)}; return true;
    case GL_LIST_MODE: values = {double(compileAndExecute_ ? GL_COMPILE_AND_EXECUTE : GL_COMPILE)}; return true;
    case GL_TEXTURE_BINDING_2D: values = {double(unit.binding)}; return true;
    case GL_ACTIVE_TEXTURE: values = {double(GL_TEXTURE0 + state_.activeUnit)}; return true;
    case GL_MODELVIEW_STACK_DEPTH: values = {double(modelview_.size())}; return true;
    case GL_PROJECTION_STACK_DEPTH: values = {double(projection_.size())}; return true;
    case GL_TEXTURE_STACK_DEPTH:
        values = {double(textureMatrices_[static_cast<size_t>(state_.activeUnit)].size())};
        return true;
    case GL_MAX_MODELVIEW_STACK_DEPTH: values = {double(kModelviewDepth)}; return true;
    case GL_MAX_PROJECTION_STACK_DEPTH: values = {double(kProjectionDepth)}; return true;
    case GL_MAX_TEXTURE_STACK_DEPTH: values = {double(kTextureDepth)}; return true;
    case GL_MAX_ATTRIB_STACK_DEPTH: values = {double(kAttribDepth)}; return true;
    case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH: values = {double(kAttribDepth)}; return true;
    case GL_ATTRIB_STACK_DEPTH: values = {double(attribStack_.size())}; return true;
    case GL_CLIENT_ATTRIB_STACK_DEPTH: values = {double(clientStack_.size())}; return true;
    case GL_MAX_LIGHTS: values = {double(kLights)}; return true;
    case GL_MAX_LIST_NESTING: values = {double(kListNesting)}; return true;
    case GL_MAX_TEXTURE_UNITS: values = {double(kTextureUnits)}; return true;
    case GL_UNPACK_ALIGNMENT: values = {double(state_.pixels.unpackAlignment)}; return true;
    case GL_UNPACK_ROW_LENGTH: values = {double(state_.pixels.unpackRowLength)}; return true;
    case GL_UNPACK_SKIP_ROWS: values = {double(state_.pixels.unpackSkipRows)}; return true;
    case GL_UNPACK_SKIP_PIXELS: values = {double(state_.pixels.unpackSkipPixels)}; return true;
    case GL_UNPACK_LSB_FIRST: values = {double(state_.pixels.unpackLsbFirst)}; return true;
    case GL_PACK_ALIGNMENT: values = {double(state_.pixels.packAlignment)}; return true;
    case GL_PACK_ROW_LENGTH: values = {double(state_.pixels.packRowLength)}; return true;
    case GL_PERSPECTIVE_CORRECTION_HINT: values = {double(state_.perspectiveHint)}; return true;
    default: {
        bool known = false;
        const bool on = queryEnabled(pname, known);
        if (known) values = {on ? 1.0 : 0.0};
        return known;
    }
    }
}

void EsContext::GetFloatv(GLenum pname, GLfloat* params)
{
    std::vector<double> values;
    if (!queryFloats(pname, values)) return glGetFloatv(pname, params);
    for (size_t i = 0; i < values.size(); ++i) params[i] = static_cast<GLfloat>(values[i]);
}

void EsContext::GetDoublev(GLenum pname, GLdouble* params)
{
    std::vector<double> values;
    if (queryFloats(pname, values)) {
        std::copy(values.begin(), values.end(), params);
        return;
    }
    GLfloat single[16] = {};
    glGetFloatv(pname, single);
    std::copy(single, single + 16, params);
}

void EsContext::GetIntegerv(GLenum pname, GLint* params)
{
    std::vector<double> values;
    if (!queryFloats(pname, values)) return glGetIntegerv(pname, params);
    for (size_t i = 0; i < values.size(); ++i) params[i] = static_cast<GLint>(std::lround(values[i]));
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
    if (attribStack_.size() >= kAttribDepth) return setError(GL_STACK_OVERFLOW);
    attribStack_.push_back(state_);
    attribMasks_.push_back(mask);
}

// Restores the groups the matching push named; a group the show never
// pushes alone comes back with the whole state when all bits were given.
void EsContext::PopAttrib()
{
    if (recorded([](EsContext& c) { c.PopAttrib(); })) return;
    if (attribStack_.empty()) return setError(GL_STACK_UNDERFLOW);
    const FixedState saved = std::move(attribStack_.back());
    const GLbitfield mask = attribMasks_.back();
    attribStack_.pop_back();
    attribMasks_.pop_back();
    const PixelStore pixels = state_.pixels;
    const unsigned version = state_.version;
    if ((mask & GL_ALL_ATTRIB_BITS) == GL_ALL_ATTRIB_BITS) {
        state_ = saved;
    } else {
        if (mask & GL_LIST_BIT) state_.listBase = saved.listBase;
        if (mask & GL_CURRENT_BIT) {
            state_.current = saved.current;
            state_.raster = saved.raster;
        }
        if (mask & GL_FOG_BIT) {
            state_.fog = saved.fog;
            state_.fogMode = saved.fogMode;
            state_.fogDensity = saved.fogDensity;
            state_.fogStart = saved.fogStart;
            state_.fogEnd = saved.fogEnd;
            state_.fogColour = saved.fogColour;
        }
        if (mask & GL_LIGHTING_BIT) {
            state_.lighting = saved.lighting;
            state_.lights = saved.lights;
            state_.sceneAmbient = saved.sceneAmbient;
            state_.localViewer = saved.localViewer;
            state_.twoSide = saved.twoSide;
            state_.materials = saved.materials;
            state_.colourMaterial = saved.colourMaterial;
            state_.colourMaterialFace = saved.colourMaterialFace;
            state_.colourMaterialMode = saved.colourMaterialMode;
            state_.shadeModel = saved.shadeModel;
        }
        if (mask & GL_ENABLE_BIT) {
            state_.lighting = saved.lighting;
            state_.colourMaterial = saved.colourMaterial;
            state_.fog = saved.fog;
            state_.normalize = saved.normalize;
            state_.blend = saved.blend;
            state_.depthTest = saved.depthTest;
            state_.cullFace = saved.cullFace;
            for (int i = 0; i < kLights; ++i)
                state_.lights[static_cast<size_t>(i)].enabled = saved.lights[static_cast<size_t>(i)].enabled;
            for (int u = 0; u < kTextureUnits; ++u) {
                TextureUnit& unit = state_.units[static_cast<size_t>(u)];
                const TextureUnit& old = saved.units[static_cast<size_t>(u)];
                unit.texture2D = old.texture2D;
                unit.generateS = old.generateS;
                unit.generateT = old.generateT;
            }
        }
        if (mask & GL_TEXTURE_BIT) {
            state_.units = saved.units;
            state_.activeUnit = saved.activeUnit;
        }
        if (mask & GL_TRANSFORM_BIT) {
            state_.matrixMode = saved.matrixMode;
            state_.normalize = saved.normalize;
        }
        if (mask & GL_COLOR_BUFFER_BIT) {
            state_.blend = saved.blend;
            state_.blendSource = saved.blendSource;
            state_.blendDestination = saved.blendDestination;
            state_.clearColour = saved.clearColour;
        }
        if (mask & GL_DEPTH_BUFFER_BIT) {
            state_.depthTest = saved.depthTest;
            state_.depthFunc = saved.depthFunc;
            state_.clearDepth = saved.clearDepth;
        }
        if (mask & GL_POLYGON_BIT) {
            state_.cullFace = saved.cullFace;
            state_.cullFaceMode = saved.cullFaceMode;
        }
        if (mask & GL_VIEWPORT_BIT) state_.viewport = saved.viewport;
        if (mask & GL_HINT_BIT) {
            state_.perspectiveHint = saved.perspectiveHint;
            state_.fogHint = saved.fogHint;
        }
    }
    // Pixel storage is client state, which glPushAttrib does not save.
    state_.pixels = pixels;
    state_.version = version;
    syncPassThroughState();
}

// Pixel storage is the only client state kept, so every mask saves it.
void EsContext::PushClientAttrib(GLbitfield)
{
    if (clientStack_.size() >= kAttribDepth) return setError(GL_STACK_OVERFLOW);
    clientStack_.push_back(state_.pixels);
}

void EsContext::PopClientAttrib()
{
    if (clientStack_.empty()) return setError(GL_STACK_UNDERFLOW);
    state_.pixels = clientStack_.back();
    clientStack_.pop_back();
    syncPassThroughState();
}

}  // namespace gl
