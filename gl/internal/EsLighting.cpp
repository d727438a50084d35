// Lights, the light model, material and colour material, the shade model,
// fog.
#include "gl/internal/EsLighting.h"

#include "gl/internal/EsContext.h"

#include <algorithm>

namespace gl {

namespace {

Vec4 toVec4(const GLfloat* p) { return {p[0], p[1], p[2], p[3]}; }

Light* lightFor(LightingGroup& lighting, GLenum light)
{
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + kLights) return nullptr;
    return &lighting.lights[light - GL_LIGHT0];
}

}  // namespace

void EsLighting::Lightfv(GLenum light, GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_SPOT_EXPONENT || pname == GL_SPOT_CUTOFF || pname == GL_CONSTANT_ATTENUATION ||
                                pname == GL_LINEAR_ATTENUATION || pname == GL_QUADRATIC_ATTENUATION
                            ? Vec4{params[0], 0, 0, 0}
                        : pname == GL_SPOT_DIRECTION ? Vec4{params[0], params[1], params[2], 0}
                                                     : toVec4(params);
    if (core_.recorded([=](EsContext& c) { c.Lightfv(light, pname, values.data()); })) return;
    Light* target = lightFor(core_.state.lighting, light);
    if (!target) return core_.setError(GL_INVALID_ENUM);
    const Mat4& modelView = core_.matrices.modelview.back();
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
    default: return core_.setError(GL_INVALID_ENUM);
    }
    core_.stateChanged();
}

void EsLighting::GetLightfv(GLenum light, GLenum pname, GLfloat* params)
{
    const Light* source = lightFor(core_.state.lighting, light);
    if (!source) return core_.setError(GL_INVALID_ENUM);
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
    default: core_.setError(GL_INVALID_ENUM);
    }
}

void EsLighting::LightModelfv(GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_LIGHT_MODEL_AMBIENT ? toVec4(params) : Vec4{params[0], 0, 0, 0};
    if (core_.recorded([=](EsContext& c) { c.LightModelfv(pname, values.data()); })) return;
    switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: core_.state.lighting.sceneAmbient = values; break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: core_.state.lighting.localViewer = values[0] != 0.0f; break;
    // Kept for queries; back faces are lit with the front material either way.
    case GL_LIGHT_MODEL_TWO_SIDE: core_.state.lighting.twoSide = values[0] != 0.0f; break;
    default: return core_.setError(GL_INVALID_ENUM);
    }
    core_.stateChanged();
}

void EsLighting::Materialfv(GLenum face, GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_SHININESS ? Vec4{params[0], 0, 0, 0} : toVec4(params);
    if (core_.recorded([=](EsContext& c) { c.Materialfv(face, pname, values.data()); })) return;
    if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) return core_.setError(GL_INVALID_ENUM);
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 && face == GL_BACK) || (side == 1 && face == GL_FRONT)) continue;
        Material& m = core_.state.lighting.materials[static_cast<size_t>(side)];
        switch (pname) {
        case GL_AMBIENT: m.ambient = values; break;
        case GL_DIFFUSE: m.diffuse = values; break;
        case GL_SPECULAR: m.specular = values; break;
        case GL_EMISSION: m.emission = values; break;
        case GL_SHININESS: m.shininess = values[0]; break;
        case GL_AMBIENT_AND_DIFFUSE: m.ambient = m.diffuse = values; break;
        default: return core_.setError(GL_INVALID_ENUM);
        }
    }
    core_.stateChanged();
}

void EsLighting::GetMaterialfv(GLenum face, GLenum pname, GLfloat* params)
{
    if (face != GL_FRONT && face != GL_BACK) return core_.setError(GL_INVALID_ENUM);
    const Material& m = core_.state.lighting.materials[face == GL_BACK ? 1 : 0];
    const auto put = [params](const Vec4& v) { std::copy(v.begin(), v.end(), params); };
    switch (pname) {
    case GL_AMBIENT: put(m.ambient); break;
    case GL_DIFFUSE: put(m.diffuse); break;
    case GL_SPECULAR: put(m.specular); break;
    case GL_EMISSION: put(m.emission); break;
    case GL_SHININESS: params[0] = m.shininess; break;
    default: core_.setError(GL_INVALID_ENUM);
    }
}

// While colour material is on, the tracked material values are the current
// colour; they keep the last one when it goes off.
void trackColourMaterial(FixedState& state)
{
    if (!state.on(EnableColourMaterial)) return;
    const Vec4& colour = state.current.vertex.colour;
    for (int side = 0; side < 2; ++side) {
        if ((side == 0 && state.lighting.colourMaterialFace == GL_BACK) ||
            (side == 1 && state.lighting.colourMaterialFace == GL_FRONT))
            continue;
        Material& m = state.lighting.materials[static_cast<size_t>(side)];
        switch (state.lighting.colourMaterialMode) {
        case GL_AMBIENT: m.ambient = colour; break;
        case GL_DIFFUSE: m.diffuse = colour; break;
        case GL_SPECULAR: m.specular = colour; break;
        case GL_EMISSION: m.emission = colour; break;
        default: m.ambient = m.diffuse = colour; break;
        }
    }
}

void EsLighting::ColorMaterial(GLenum face, GLenum mode)
{
    if (core_.recorded([=](EsContext& c) { c.ColorMaterial(face, mode); })) return;
    core_.state.lighting.colourMaterialFace = face;
    core_.state.lighting.colourMaterialMode = mode;
    trackColourMaterial(core_.state);
    core_.stateChanged();
}

// Shading is always smooth: the show never asks for flat.
void EsLighting::ShadeModel(GLenum mode)
{
    if (core_.recorded([mode](EsContext& c) { c.ShadeModel(mode); })) return;
    if (mode != GL_SMOOTH && mode != GL_FLAT) return core_.setError(GL_INVALID_ENUM);
    core_.state.lighting.shadeModel = mode;
}

void EsLighting::Fogf(GLenum pname, GLfloat param)
{
    if (pname == GL_FOG_COLOR) return core_.setError(GL_INVALID_ENUM);
    const GLfloat values[4] = {param, 0.0f, 0.0f, 0.0f};
    Fogfv(pname, values);
}

void EsLighting::Fogfv(GLenum pname, const GLfloat* params)
{
    const Vec4 values = pname == GL_FOG_COLOR ? toVec4(params) : Vec4{params[0], 0, 0, 0};
    if (core_.recorded([=](EsContext& c) { c.Fogfv(pname, values.data()); })) return;
    switch (pname) {
    case GL_FOG_MODE: {
        const auto mode = static_cast<GLenum>(values[0]);
        if (mode != GL_LINEAR && mode != GL_EXP && mode != GL_EXP2) return core_.setError(GL_INVALID_ENUM);
        core_.state.fog.mode = mode;
        break;
    }
    case GL_FOG_DENSITY:
        if (values[0] < 0.0f) return core_.setError(GL_INVALID_VALUE);
        core_.state.fog.density = values[0];
        break;
    case GL_FOG_START: core_.state.fog.start = values[0]; break;
    case GL_FOG_END: core_.state.fog.end = values[0]; break;
    case GL_FOG_COLOR: core_.state.fog.colour = values; break;
    default: return core_.setError(GL_INVALID_ENUM);
    }
    core_.stateChanged();
}

}  // namespace gl
