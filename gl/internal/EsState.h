// The GL 1.x state our ES 3 implementation keeps on the CPU, with GL's
// initial values, grouped as glPushAttrib names it: one struct per attribute
// group and one bit per enable. Owned by EsCore; the attribute stack
// copies whole groups, the query table reads their fields, and EsPrograms
// sets uniforms from them.
#pragma once

#include "gl/internal/Matrix.h"

#include <GL/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gl {

constexpr int kTextureUnits = 2;
constexpr int kLights = 8;
constexpr std::size_t kModelviewDepth = 32;
constexpr std::size_t kProjectionDepth = 32;
constexpr std::size_t kTextureDepth = 10;
constexpr std::size_t kAttribDepth = 16;
constexpr int kListNesting = 64;

// One vertex as immediate mode and display lists send it.
struct Vertex {
    std::array<float, 3> position{};
    std::array<float, 3> normal{0, 0, 1};
    Vec4 colour{1, 1, 1, 1};
    std::array<float, 2> texCoord{0, 0};
};

// Which of a vertex's values were sent: a list draws the others from the
// current values when it is called.
enum SentAttribute : unsigned { SentNormal = 1, SentColour = 2, SentTexCoord = 4 };

// Every glEnable capability as one bit. A texture unit's capabilities take
// one bit per unit (unit u is the unit-0 bit shifted by u), lights one per
// light; GL_ENABLE_BIT saves them all, each group its own.
enum EnableBit : std::uint32_t {
    EnableLighting = 1u << 0,
    EnableColourMaterial = 1u << 1,
    EnableFog = 1u << 2,
    EnableNormalize = 1u << 3,
    EnableBlend = 1u << 4,
    EnableDepthTest = 1u << 5,
    EnableCullFace = 1u << 6,
    EnableTexture2D = 1u << 7,
    EnableGenS = 1u << (7 + kTextureUnits),
    EnableGenT = 1u << (7 + 2 * kTextureUnits),
    EnableLight0 = 1u << (7 + 3 * kTextureUnits),
};

constexpr std::uint32_t unitBit(std::uint32_t unit0, int unit) { return unit0 << unit; }
constexpr std::uint32_t lightBit(int light) { return EnableLight0 << light; }
constexpr std::uint32_t everyUnit(std::uint32_t unit0) { return ((1u << kTextureUnits) - 1) * unit0; }
constexpr std::uint32_t kLightEnables = ((1u << kLights) - 1) * EnableLight0;
constexpr std::uint32_t kUnitEnables = everyUnit(EnableTexture2D) | everyUnit(EnableGenS) | everyUnit(EnableGenT);
constexpr std::uint32_t kAllEnables = lightBit(kLights) - 1;

// GL_CURRENT_BIT: the current vertex values and the raster position.
struct RasterPosition {
    std::array<float, 3> window{0, 0, 0};
    float eyeDistance = 0;
    Vec4 colour{1, 1, 1, 1};
    bool valid = true;
};

struct CurrentGroup {
    Vertex vertex;
    RasterPosition raster;
};

// GL_TRANSFORM_BIT (with GL_NORMALIZE).
struct TransformGroup {
    GLenum matrixMode = GL_MODELVIEW;
};

// GL_LIGHTING_BIT (with GL_LIGHTING, GL_COLOR_MATERIAL and the lights' enables).
struct Light {
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{0, 0, 0, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 position{0, 0, 1, 0};  // eye coordinates
    std::array<float, 3> spotDirection{0, 0, -1};
    float spotExponent = 0, spotCutoff = 180;
    std::array<float, 3> attenuation{1, 0, 0};
};

struct Material {
    Vec4 ambient{0.2f, 0.2f, 0.2f, 1};
    Vec4 diffuse{0.8f, 0.8f, 0.8f, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 emission{0, 0, 0, 1};
    float shininess = 0;
};

struct LightingGroup {
    std::array<Light, kLights> lights = [] {
        std::array<Light, kLights> all{};
        all[0].diffuse = {1, 1, 1, 1};
        all[0].specular = {1, 1, 1, 1};
        return all;
    }();
    Vec4 sceneAmbient{0.2f, 0.2f, 0.2f, 1};
    bool localViewer = false, twoSide = false;
    std::array<Material, 2> materials{};  // front, back
    GLenum colourMaterialFace = GL_FRONT_AND_BACK, colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    GLenum shadeModel = GL_SMOOTH;
};

// GL_FOG_BIT (with GL_FOG).
struct FogGroup {
    GLenum mode = GL_EXP;
    float density = 1, start = 0, end = 1;
    Vec4 colour{0, 0, 0, 0};
};

// GL_TEXTURE_BIT (with every unit's enables).
struct TextureUnit {
    GLenum modeS = GL_EYE_LINEAR, modeT = GL_EYE_LINEAR;
    GLuint binding = 0;
    Vec4 texCoord{0, 0, 0, 1};  // the current coordinate of units without a vertex array of their own
};

struct TextureGroup {
    std::array<TextureUnit, kTextureUnits> units{};
    int activeUnit = 0;

    TextureUnit& active() { return units[static_cast<std::size_t>(activeUnit)]; }
    const TextureUnit& active() const { return units[static_cast<std::size_t>(activeUnit)]; }
};

// GL_COLOR_BUFFER_BIT (with GL_BLEND).
struct ColourBufferGroup {
    GLenum blendSource = GL_ONE, blendDestination = GL_ZERO;
    Vec4 clearColour{0, 0, 0, 0};
};

// GL_DEPTH_BUFFER_BIT (with GL_DEPTH_TEST).
struct DepthBufferGroup {
    GLenum func = GL_LESS;
    double clearDepth = 1.0;
};

// GL_POLYGON_BIT (with GL_CULL_FACE).
struct PolygonGroup {
    GLenum cullFaceMode = GL_BACK;
};

// GL_VIEWPORT_BIT.
struct ViewportGroup {
    std::array<GLint, 4> rectangle{0, 0, 0, 0};
};

// GL_HINT_BIT.
struct HintGroup {
    GLenum perspective = GL_DONT_CARE, fog = GL_DONT_CARE;
};

// GL_LIST_BIT.
struct ListGroup {
    GLuint base = 0;
};

// Everything glPushAttrib can save, the current values included.
struct FixedState {
    std::uint32_t enables = 0;
    CurrentGroup current;
    TransformGroup transform;
    LightingGroup lighting;
    FogGroup fog;
    TextureGroup texture;
    ColourBufferGroup colourBuffer;
    DepthBufferGroup depth;
    PolygonGroup polygon;
    ViewportGroup viewport;
    HintGroup hints;
    ListGroup list;

    bool on(std::uint32_t bit) const { return (enables & bit) != 0; }
};

// Client state: glPushClientAttrib saves it, glPushAttrib does not.
struct PixelStore {
    GLint unpackAlignment = 4, unpackRowLength = 0, unpackSkipRows = 0, unpackSkipPixels = 0;
    GLint packAlignment = 4, packRowLength = 0, packSkipRows = 0, packSkipPixels = 0;
    GLboolean unpackLsbFirst = GL_FALSE, unpackSwapBytes = GL_FALSE, packLsbFirst = GL_FALSE, packSwapBytes = GL_FALSE;
};

// The matrix stacks, which glPushAttrib does not save (glPushMatrix does).
struct MatrixStacks {
    std::vector<Mat4> modelview{kIdentity}, projection{kIdentity};
    std::array<std::vector<Mat4>, kTextureUnits> texture{{{kIdentity}, {kIdentity}}};

    std::vector<Mat4>& stackFor(GLenum mode, int unit);
    static std::size_t limitFor(GLenum mode);
};

}  // namespace gl
