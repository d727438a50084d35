// Immediate mode: the current values, primitives gathered per glBegin and
// drawn from a streamed buffer, and the program and attributes of a draw.
#include "gl/internal/EsDrawing.h"

#include "gl/internal/EsContext.h"
#include "gl/internal/EsLighting.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstddef>

namespace gl {

namespace {

constexpr unsigned kAllSent = SentNormal | SentColour | SentTexCoord;

bool validPrimitive(GLenum mode)
{
    switch (mode) {
    case GL_POINTS:
    case GL_LINES:
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
    case GL_POLYGON: return true;
    default: return false;
    }
}

// Which lights a lit draw has on, whether any is a spot or attenuated, and
// whether any adds a specular term with the material it lights.
unsigned lightingFeatures(const FixedState& state)
{
    unsigned features = FeaturePlainLights;
    const LightingGroup& lighting = state.lighting;
    const Material& front = lighting.materials[0];
    const bool specularTracksColour = state.on(EnableColourMaterial) && lighting.colourMaterialFace != GL_BACK &&
                                      lighting.colourMaterialMode == GL_SPECULAR;
    const bool materialShines =
        specularTracksColour || front.specular[0] != 0.0f || front.specular[1] != 0.0f || front.specular[2] != 0.0f;
    for (unsigned i = 0; i < unsigned(kLights); ++i) {
        const Light& light = lighting.lights[i];
        if (!state.on(lightBit(int(i)))) continue;
        features |= 1u << (FeatureLightShift + i);
        if (light.spotCutoff != 180.0f || light.attenuation != std::array<float, 3>{1, 0, 0})
            features &= ~unsigned(FeaturePlainLights);
        if (materialShines && (light.specular[0] != 0.0f || light.specular[1] != 0.0f || light.specular[2] != 0.0f))
            features |= FeatureSpecular;
    }
    return features;
}

}  // namespace

void pointAttributes(GLuint buffer)
{
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(AttributePosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glVertexAttribPointer(AttributeNormal, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glVertexAttribPointer(AttributeColour, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    glVertexAttribPointer(AttributeTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, texCoord)));
    glEnableVertexAttribArray(AttributePosition);
}

void EsDrawing::start()
{
    glGenBuffers(1, &streamBuffer_);
    glGenVertexArrays(1, &streamArray_);
}

void EsDrawing::release()
{
    glDeleteBuffers(1, &streamBuffer_);
    glDeleteVertexArrays(1, &streamArray_);
}

// ---- current values and immediate mode

void EsDrawing::setCurrent(unsigned attribute, const Vertex& values)
{
    Vertex& target = core_.compilingOnly() ? core_.listCurrent : core_.state.current.vertex;
    if (attribute & SentNormal) target.normal = values.normal;
    if (attribute & SentColour) target.colour = values.colour;
    if (attribute & SentTexCoord) target.texCoord = values.texCoord;
    if (core_.compilingOnly()) {
        core_.listSent |= attribute;
        // Outside a primitive the list sets the current value when it runs.
        if (!inBegin_) core_.record([attribute, values](EsContext& c) { c.setCurrent(attribute, values); });
        return;
    }
    if ((attribute & SentColour) && !inBegin_) trackColourMaterial(core_.state);
}

void EsDrawing::Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    Vertex values;
    values.colour = {red, green, blue, alpha};
    setCurrent(SentColour, values);
}

void EsDrawing::Color4fv(const GLfloat* rgba) { Color4f(rgba[0], rgba[1], rgba[2], rgba[3]); }

void EsDrawing::Normal3f(GLfloat x, GLfloat y, GLfloat z)
{
    Vertex values;
    values.normal = {x, y, z};
    setCurrent(SentNormal, values);
}

void EsDrawing::TexCoord2f(GLfloat s, GLfloat t)
{
    Vertex values;
    values.texCoord = {s, t};
    setCurrent(SentTexCoord, values);
}

void EsDrawing::TexCoord2d(GLdouble s, GLdouble t) { TexCoord2f(static_cast<GLfloat>(s), static_cast<GLfloat>(t)); }

void EsDrawing::Begin(GLenum mode)
{
    if (inBegin_) return core_.setError(GL_INVALID_OPERATION);
    if (!validPrimitive(mode)) return core_.setError(GL_INVALID_ENUM);
    inBegin_ = true;
    beginMode_ = mode;
    primitive_.clear();
}

// A vertex outside glBegin/glEnd is undefined in GL; here it is ignored.
void EsDrawing::Vertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!inBegin_) return;
    Vertex vertex = core_.compilingOnly() ? core_.listCurrent : core_.state.current.vertex;
    vertex.position = {x, y, z};
    primitive_.push_back(vertex);
}

// Quads and polygons become triangles (a quad split on its 1-3 diagonal, as
// Mesa splits it), a quad strip a triangle strip; incomplete primitives
// lose their spare vertices.
std::vector<Vertex> EsDrawing::triangulated(GLenum mode, const std::vector<Vertex>& vertices, GLenum& drawMode) const
{
    drawMode = mode;
    const size_t n = vertices.size();
    std::vector<Vertex> out;
    switch (mode) {
    case GL_QUADS:
        drawMode = GL_TRIANGLES;
        out.reserve(n / 4 * 6);
        for (size_t i = 0; i + 3 < n; i += 4)
            for (size_t k : {i, i + 1, i + 3, i + 1, i + 2, i + 3}) out.push_back(vertices[k]);
        return out;
    case GL_POLYGON:
        drawMode = GL_TRIANGLES;
        for (size_t i = 1; i + 1 < n; ++i)
            for (size_t k : {size_t(0), i, i + 1}) out.push_back(vertices[k]);
        return out;
    case GL_QUAD_STRIP:
        drawMode = GL_TRIANGLE_STRIP;
        out.assign(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n & ~size_t(1)));
        return out.size() >= 4 ? out : std::vector<Vertex>{};
    case GL_TRIANGLES:
        out.assign(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n / 3 * 3));
        return out;
    case GL_LINES: out.assign(vertices.begin(), vertices.begin() + static_cast<std::ptrdiff_t>(n / 2 * 2)); return out;
    default: return vertices;
    }
}

void EsDrawing::End()
{
    if (!inBegin_) return core_.setError(GL_INVALID_OPERATION);
    inBegin_ = false;
    GLenum drawMode = GL_TRIANGLES;
    std::vector<Vertex> vertices = triangulated(beginMode_, primitive_, drawMode);
    primitive_.clear();
    if (core_.compilingOnly()) {
        ListOp op;
        op.kind = ListOp::Draw;
        op.draw.mode = drawMode;
        op.draw.first = static_cast<GLint>(core_.compiling->vertices.size());
        op.draw.count = static_cast<GLsizei>(vertices.size());
        op.draw.sentAttributes = core_.listSent;
        op.draw.last = core_.listCurrent;
        core_.compiling->vertices.insert(core_.compiling->vertices.end(), vertices.begin(), vertices.end());
        core_.append(std::move(op));
        return;
    }
    trackColourMaterial(core_.state);
    if (vertices.empty()) return;
    glBindVertexArray(streamArray_);
    pointAttributes(streamBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    DrawOp op;
    op.mode = drawMode;
    op.count = static_cast<GLsizei>(vertices.size());
    op.sentAttributes = kAllSent;
    drawVertices(streamArray_, op);
}

// ---- drawing

unsigned EsDrawing::programKey() const
{
    unsigned key = core_.state.on(EnableLighting) ? FeatureLighting | lightingFeatures(core_.state) : 0u;
    constexpr unsigned kTexture[] = {FeatureTexture0, FeatureTexture1};
    constexpr unsigned kSphereS[] = {FeatureSphereS0, FeatureSphereS1};
    constexpr unsigned kSphereT[] = {FeatureSphereT0, FeatureSphereT1};
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        if (!textures_.usable(unit)) continue;
        const TextureUnit& u = core_.state.texture.units[static_cast<size_t>(unit)];
        key |= kTexture[unit];
        if (core_.state.on(unitBit(EnableGenS, unit)) && u.modeS == GL_SPHERE_MAP) key |= kSphereS[unit];
        if (core_.state.on(unitBit(EnableGenT, unit)) && u.modeT == GL_SPHERE_MAP) key |= kSphereT[unit];
    }
    if (core_.state.on(EnableFog)) {
        const unsigned mode = core_.state.fog.mode == GL_LINEAR ? 1u : core_.state.fog.mode == GL_EXP ? 2u : 3u;
        key |= mode << FeatureFogShift;
    }
    return key;
}

void EsDrawing::prepareProgram()
{
    Program* program = core_.programs.forFeatures(programKey());
    if (!program) return core_.setError(GL_OUT_OF_MEMORY);
    if (core_.usedProgram != program->id) {
        glUseProgram(program->id);
        core_.usedProgram = program->id;
    }
    if (program->uploadedVersion == core_.version) return;
    Programs::upload(*program, core_.state, core_.matrices);
    program->uploadedVersion = core_.version;
}

// Attributes the primitive did not send come from the current values.
void applyCurrentAttributes(const DrawOp& op, const Vertex& current)
{
    if (op.sentAttributes & SentNormal) {
        glEnableVertexAttribArray(AttributeNormal);
    } else {
        glDisableVertexAttribArray(AttributeNormal);
        glVertexAttrib4f(AttributeNormal, current.normal[0], current.normal[1], current.normal[2], 0.0f);
    }
    if (op.sentAttributes & SentColour) {
        glEnableVertexAttribArray(AttributeColour);
    } else {
        glDisableVertexAttribArray(AttributeColour);
        glVertexAttrib4fv(AttributeColour, current.colour.data());
    }
    if (op.sentAttributes & SentTexCoord) {
        glEnableVertexAttribArray(AttributeTexCoord);
    } else {
        glDisableVertexAttribArray(AttributeTexCoord);
        glVertexAttrib4f(AttributeTexCoord, current.texCoord[0], current.texCoord[1], 0.0f, 1.0f);
    }
}

void EsDrawing::drawVertices(GLuint vertexArray, const DrawOp& op)
{
    prepareProgram();
    glBindVertexArray(vertexArray);
    applyCurrentAttributes(op, core_.state.current.vertex);
    if (op.indexed) {
        glDrawElements(op.mode, op.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(op.first) * sizeof(GLuint)));
    } else {
        glDrawArrays(op.mode, op.first, op.count);
    }
}

}  // namespace gl
