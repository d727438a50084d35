// Our implementation's drawing: immediate mode gathered per primitive and
// drawn from a streamed buffer, display lists kept as one vertex buffer made
// when the list ends plus the commands between its primitives, bitmaps as
// quads from the glyph atlas at the raster position.
#include "gl/internal/EsContext.h"
#include "gl/internal/UnpackStore.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <unordered_map>

namespace gl {

namespace {

constexpr unsigned kAllSent = SentNormal | SentColour | SentTexCoord;

// The most names one glGenLists hands out; more is GL_OUT_OF_MEMORY.
constexpr GLsizei kMaxListRange = 1 << 16;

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

// ---- current values and immediate mode

void EsContext::setCurrent(unsigned attribute, const Vertex& values)
{
    Vertex& target = compiling_ && executing_ == 0 ? listCurrent_ : state_.current.vertex;
    if (attribute & SentNormal) target.normal = values.normal;
    if (attribute & SentColour) target.colour = values.colour;
    if (attribute & SentTexCoord) target.texCoord = values.texCoord;
    if (compiling_ && executing_ == 0) {
        listSent_ |= attribute;
        // Outside a primitive the list sets the current value when it runs.
        if (!inBegin_) record([attribute, values](EsContext& c) { c.setCurrent(attribute, values); });
        return;
    }
    if ((attribute & SentColour) && !inBegin_) trackColourMaterial();
}

void EsContext::Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha)
{
    Vertex values;
    values.colour = {red, green, blue, alpha};
    setCurrent(SentColour, values);
}

void EsContext::Color4fv(const GLfloat* rgba) { Color4f(rgba[0], rgba[1], rgba[2], rgba[3]); }

void EsContext::Normal3f(GLfloat x, GLfloat y, GLfloat z)
{
    Vertex values;
    values.normal = {x, y, z};
    setCurrent(SentNormal, values);
}

void EsContext::TexCoord2f(GLfloat s, GLfloat t)
{
    Vertex values;
    values.texCoord = {s, t};
    setCurrent(SentTexCoord, values);
}

void EsContext::TexCoord2d(GLdouble s, GLdouble t) { TexCoord2f(static_cast<GLfloat>(s), static_cast<GLfloat>(t)); }

void EsContext::Begin(GLenum mode)
{
    if (inBegin_) return setError(GL_INVALID_OPERATION);
    if (!validPrimitive(mode)) return setError(GL_INVALID_ENUM);
    inBegin_ = true;
    beginMode_ = mode;
    primitive_.clear();
}

// A vertex outside glBegin/glEnd is undefined in GL; here it is ignored.
void EsContext::Vertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    if (!inBegin_) return;
    Vertex vertex = compiling_ && executing_ == 0 ? listCurrent_ : state_.current.vertex;
    vertex.position = {x, y, z};
    primitive_.push_back(vertex);
}

// Quads and polygons become triangles (a quad split on its 1-3 diagonal, as
// Mesa splits it), a quad strip a triangle strip; incomplete primitives
// lose their spare vertices.
std::vector<Vertex> EsContext::triangulated(GLenum mode, const std::vector<Vertex>& vertices, GLenum& drawMode) const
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

void EsContext::End()
{
    if (!inBegin_) return setError(GL_INVALID_OPERATION);
    inBegin_ = false;
    GLenum drawMode = GL_TRIANGLES;
    std::vector<Vertex> vertices = triangulated(beginMode_, primitive_, drawMode);
    primitive_.clear();
    if (compiling_ && executing_ == 0) {
        ListOp op;
        op.kind = ListOp::Draw;
        op.draw.mode = drawMode;
        op.draw.first = static_cast<GLint>(compiling_->vertices.size());
        op.draw.count = static_cast<GLsizei>(vertices.size());
        op.draw.sentAttributes = listSent_;
        op.draw.last = listCurrent_;
        compiling_->vertices.insert(compiling_->vertices.end(), vertices.begin(), vertices.end());
        compiling_->ops.push_back(std::move(op));
        return;
    }
    trackColourMaterial();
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

bool EsContext::textureUsable(int unit) const
{
    const TextureUnit& u = state_.texture.units[static_cast<size_t>(unit)];
    if (!state_.on(unitBit(EnableTexture2D, unit))) return false;
    const auto found = textures_.find(u.binding);
    return found != textures_.end() && found->second.complete();
}

unsigned EsContext::programKey() const
{
    unsigned key = state_.on(EnableLighting) ? FeatureLighting | lightingFeatures(state_) : 0u;
    constexpr unsigned kTexture[] = {FeatureTexture0, FeatureTexture1};
    constexpr unsigned kSphereS[] = {FeatureSphereS0, FeatureSphereS1};
    constexpr unsigned kSphereT[] = {FeatureSphereT0, FeatureSphereT1};
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        if (!textureUsable(unit)) continue;
        const TextureUnit& u = state_.texture.units[static_cast<size_t>(unit)];
        key |= kTexture[unit];
        if (state_.on(unitBit(EnableGenS, unit)) && u.modeS == GL_SPHERE_MAP) key |= kSphereS[unit];
        if (state_.on(unitBit(EnableGenT, unit)) && u.modeT == GL_SPHERE_MAP) key |= kSphereT[unit];
    }
    if (state_.on(EnableFog)) {
        const unsigned mode = state_.fog.mode == GL_LINEAR ? 1u : state_.fog.mode == GL_EXP ? 2u : 3u;
        key |= mode << FeatureFogShift;
    }
    return key;
}

void EsContext::prepareProgram()
{
    Program* program = programs_.forFeatures(programKey());
    if (!program) return setError(GL_OUT_OF_MEMORY);
    if (usedProgram_ != program->id) {
        glUseProgram(program->id);
        usedProgram_ = program->id;
    }
    if (program->uploadedVersion == version_) return;
    Programs::upload(*program, state_, matrices_);
    program->uploadedVersion = version_;
}

// Attributes the primitive did not send come from the current values.
void EsContext::applyAttributes(const DrawOp& op)
{
    const Vertex& current = state_.current.vertex;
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

void EsContext::drawVertices(GLuint vertexArray, const DrawOp& op)
{
    prepareProgram();
    glBindVertexArray(vertexArray);
    applyAttributes(op);
    if (op.indexed) {
        glDrawElements(op.mode, op.count, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(op.first) * sizeof(GLuint)));
    } else {
        glDrawArrays(op.mode, op.first, op.count);
    }
}

// ---- display lists

void EsContext::NewList(GLuint list, GLenum mode)
{
    if (list == 0) return setError(GL_INVALID_VALUE);
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) return setError(GL_INVALID_ENUM);
    if (compiling_ || inBegin_) return setError(GL_INVALID_OPERATION);
    compiling_ = std::make_unique<DisplayList>();
    compilingName_ = list;
    compileAndExecute_ = mode == GL_COMPILE_AND_EXECUTE;
    listSent_ = 0;
    listCurrent_ = Vertex{};
}

// A list's vertices once each, its primitives as indices into them: a
// vertex that several triangles share is transformed and lit once.
void EsContext::indexVertices(DisplayList& list, std::vector<GLuint>& indices)
{
    struct Bytes {
        std::size_t operator()(const Vertex& v) const
        {
            std::size_t hash = 14695981039346656037u;
            const auto* bytes = reinterpret_cast<const unsigned char*>(&v);
            for (std::size_t i = 0; i < sizeof(Vertex); ++i) hash = (hash ^ bytes[i]) * 1099511628211u;
            return hash;
        }
        bool operator()(const Vertex& a, const Vertex& b) const { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; }
    };
    std::unordered_map<Vertex, GLuint, Bytes, Bytes> seen;
    std::vector<Vertex> unique;
    indices.reserve(list.vertices.size());
    for (const Vertex& vertex : list.vertices) {
        const auto [at, added] = seen.try_emplace(vertex, static_cast<GLuint>(unique.size()));
        if (added) unique.push_back(vertex);
        indices.push_back(at->second);
    }
    list.vertices = std::move(unique);
    for (ListOp& op : list.ops) op.draw.indexed = op.kind == ListOp::Draw;
}

void EsContext::EndList()
{
    if (!compiling_ || inBegin_) return setError(GL_INVALID_OPERATION);
    DisplayList list = std::move(*compiling_);
    compiling_.reset();
    if (!list.vertices.empty()) {
        std::vector<GLuint> indices;
        indexVertices(list, indices);
        glGenBuffers(1, &list.buffer);
        glGenBuffers(1, &list.indexBuffer);
        glGenVertexArrays(1, &list.vertexArray);
        glBindVertexArray(list.vertexArray);
        pointAttributes(list.buffer);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(Vertex)),
                     list.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, list.indexBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLuint)), indices.data(),
                     GL_STATIC_DRAW);
        list.vertices.clear();
        list.vertices.shrink_to_fit();
    }
    DeleteLists(compilingName_, 1);
    lists_[compilingName_] = std::move(list);
    if (compileAndExecute_) CallList(compilingName_);
}

GLuint EsContext::GenLists(GLsizei range)
{
    if (range < 0) {
        setError(GL_INVALID_VALUE);
        return 0;
    }
    if (range == 0) return 0;
    if (range > kMaxListRange) {
        setError(GL_OUT_OF_MEMORY);
        return 0;
    }
    // The first run of `range` free names.
    GLuint first = 1;
    for (const auto& [name, list] : lists_) {
        if (name >= first + static_cast<GLuint>(range)) break;
        if (name >= first) first = name + 1;
    }
    if (first > ~GLuint(0) - static_cast<GLuint>(range)) {
        setError(GL_OUT_OF_MEMORY);
        return 0;
    }
    for (GLuint name = first; name < first + static_cast<GLuint>(range); ++name) lists_[name];
    return first;
}

void EsContext::DeleteLists(GLuint list, GLsizei range)
{
    if (range < 0) return setError(GL_INVALID_VALUE);
    const GLuint last = list + std::min(static_cast<GLuint>(range), ~GLuint(0) - list);
    for (auto at = lists_.lower_bound(list); at != lists_.end() && at->first < last;) {
        glDeleteBuffers(1, &at->second.buffer);
        glDeleteBuffers(1, &at->second.indexBuffer);
        glDeleteVertexArrays(1, &at->second.vertexArray);
        at = lists_.erase(at);
    }
}

GLboolean EsContext::IsList(GLuint list) { return lists_.count(list) ? GL_TRUE : GL_FALSE; }

void EsContext::ListBase(GLuint base)
{
    if (recorded([base](EsContext& c) { c.ListBase(base); })) return;
    state_.list.base = base;
}

// A list that does not exist does nothing; nesting deeper than GL's limit
// stops there.
void EsContext::executeList(GLuint name)
{
    if (executing_ >= kListNesting) return;
    const auto found = lists_.find(name);
    if (found == lists_.end()) return;
    const DisplayList& list = found->second;
    ++executing_;
    for (const ListOp& op : list.ops) {
        switch (op.kind) {
        case ListOp::State:
            flushGlyphs();
            op.state(*this);
            break;
        case ListOp::Draw:
            flushGlyphs();
            drawVertices(list.vertexArray, op.draw);
            setCurrent(op.draw.sentAttributes, op.draw.last);
            break;
        case ListOp::Bitmap: drawBitmap(op.bitmap); break;
        case ListOp::Call: executeList(op.list); break;
        }
    }
    --executing_;
}

void EsContext::CallList(GLuint list)
{
    if (compiling_ && executing_ == 0) {
        ListOp op;
        op.kind = ListOp::Call;
        op.list = list;
        compiling_->ops.push_back(std::move(op));
        return;
    }
    executeList(list);
    flushGlyphs();
}

void EsContext::CallLists(GLsizei n, GLenum type, const GLvoid* lists)
{
    if (n < 0) return setError(GL_INVALID_VALUE);
    std::vector<GLuint> offsets(static_cast<size_t>(n));
    for (size_t i = 0; i < offsets.size(); ++i) {
        switch (type) {
        case GL_UNSIGNED_BYTE: offsets[i] = static_cast<const GLubyte*>(lists)[i]; break;
        case GL_BYTE: offsets[i] = static_cast<GLuint>(static_cast<const GLbyte*>(lists)[i]); break;
        case GL_UNSIGNED_SHORT: offsets[i] = static_cast<const GLushort*>(lists)[i]; break;
        case GL_SHORT: offsets[i] = static_cast<GLuint>(static_cast<const GLshort*>(lists)[i]); break;
        case GL_UNSIGNED_INT: offsets[i] = static_cast<const GLuint*>(lists)[i]; break;
        case GL_INT: offsets[i] = static_cast<GLuint>(static_cast<const GLint*>(lists)[i]); break;
        default: return setError(GL_INVALID_ENUM);
        }
    }
    // A compiled call takes the list base current when it runs.
    if (recorded([offsets](EsContext& c) {
            for (GLuint offset : offsets) c.executeList(c.state_.list.base + offset);
        }))
        return;
    for (GLuint offset : offsets) executeList(state_.list.base + offset);
    flushGlyphs();
}

// ---- bitmaps and the raster position

void EsContext::RasterPos2f(GLfloat x, GLfloat y)
{
    if (recorded([=](EsContext& c) { c.RasterPos2f(x, y); })) return;
    const Vec4 eye = transform(matrices_.modelview.back(), {x, y, 0.0f, 1.0f});
    const Vec4 clip = transform(matrices_.projection.back(), eye);
    RasterPosition& raster = state_.current.raster;
    const float w = clip[3];
    raster.valid = w > 0.0f && std::abs(clip[0]) <= w && std::abs(clip[1]) <= w && std::abs(clip[2]) <= w;
    if (!raster.valid) return;
    const auto& v = state_.viewport.rectangle;
    raster.window = {float(v[0]) + (clip[0] / w + 1.0f) * 0.5f * float(v[2]),
                     float(v[1]) + (clip[1] / w + 1.0f) * 0.5f * float(v[3]), (clip[2] / w + 1.0f) * 0.5f};
    raster.eyeDistance = std::abs(eye[2]);
    // The raster takes the current colour; the show sets raster positions
    // with lighting off, where GL does the same.
    for (size_t c = 0; c < 4; ++c) raster.colour[c] = std::clamp(state_.current.vertex.colour[c], 0.0f, 1.0f);
}

void EsContext::restoreTextureBinding()
{
    glBindTexture(GL_TEXTURE_2D, state_.texture.active().binding);
    applyUnpackStore(pixels_);
}

void EsContext::Bitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                       const GLubyte* bitmap)
{
    if (width < 0 || height < 0) return setError(GL_INVALID_VALUE);
    BitmapOp op{GlyphAtlas::Place{}, width, height, xorig, yorig, xmove, ymove};
    if (width > 0 && height > 0) {
        const std::vector<std::uint8_t> mask = unpackBitmap(width, height, bitmap, pixels_);
        // Glyphs are stored once, however often a font is built again.
        std::string key(reinterpret_cast<const char*>(&width), sizeof width);
        key.append(reinterpret_cast<const char*>(&height), sizeof height);
        key.append(mask.begin(), mask.end());
        const auto known = glyphPlaces_.find(key);
        if (known != glyphPlaces_.end()) {
            op.place = known->second;
        } else {
            const bool stored = atlas_.add(width, height, mask, op.place);
            restoreTextureBinding();
            if (!stored) return setError(GL_OUT_OF_MEMORY);
            glyphPlaces_.emplace(std::move(key), op.place);
        }
    }
    if (compiling_ && executing_ == 0) {
        ListOp listOp;
        listOp.kind = ListOp::Bitmap;
        listOp.bitmap = op;
        compiling_->ops.push_back(std::move(listOp));
        return;
    }
    drawBitmap(op);
    flushGlyphs();
}

// Places the bitmap at the raster position as GL does (the corner at the
// floor of the position less the origin, with Mesa's small bias) and moves
// the raster position on. An invalid position draws nothing.
void EsContext::drawBitmap(const BitmapOp& bitmap)
{
    RasterPosition& raster = state_.current.raster;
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
        if (state_.on(EnableFog)) {
            const float f = fogFactor(state_.fog, raster.eyeDistance);
            for (size_t c = 0; c < 3; ++c) quad.colour[c] = f * quad.colour[c] + (1.0f - f) * state_.fog.colour[c];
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
void EsContext::flushGlyphs()
{
    if (glyphs_.empty()) return;
    Program* program = programs_.glyphs();
    if (!program) {
        glyphs_.clear();
        return setError(GL_OUT_OF_MEMORY);
    }
    const float side = float(maxViewport_);
    const auto ndc = [side](float window) { return window / side * 2.0f - 1.0f; };
    glUseProgram(program->id);
    usedProgram_ = program->id;
    glViewport(0, 0, maxViewport_, maxViewport_);
    if (state_.on(EnableCullFace)) glDisable(GL_CULL_FACE);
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
        applyAttributes(op);
        glDrawArrays(GL_TRIANGLES, 0, op.count);
        begin = end;
    }
    glyphs_.clear();
    glBindTexture(GL_TEXTURE_2D, state_.texture.units[0].binding);
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + state_.texture.activeUnit));
    if (state_.on(EnableCullFace)) glEnable(GL_CULL_FACE);
    const auto& viewport = state_.viewport.rectangle;
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace gl
