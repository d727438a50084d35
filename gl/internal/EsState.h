// The GL 1.x state our ES 3 implementation keeps on the CPU, with GL's
// initial values. Owned by EsContext; EsPrograms reads it to set uniforms.
#pragma once

#include "gl/internal/Matrix.h"

#include <GL/gl.h>

#include <array>
#include <cstddef>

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

struct Light {
    Vec4 ambient{0, 0, 0, 1};
    Vec4 diffuse{0, 0, 0, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 position{0, 0, 1, 0};  // eye coordinates
    std::array<float, 3> spotDirection{0, 0, -1};
    float spotExponent = 0, spotCutoff = 180;
    std::array<float, 3> attenuation{1, 0, 0};
    bool enabled = false;
};

struct Material {
    Vec4 ambient{0.2f, 0.2f, 0.2f, 1};
    Vec4 diffuse{0.8f, 0.8f, 0.8f, 1};
    Vec4 specular{0, 0, 0, 1};
    Vec4 emission{0, 0, 0, 1};
    float shininess = 0;
};

struct TextureUnit {
    bool texture2D = false;
    bool generateS = false, generateT = false;
    GLenum modeS = GL_EYE_LINEAR, modeT = GL_EYE_LINEAR;
    GLuint binding = 0;
    Vec4 texCoord{0, 0, 0, 1};  // the current coordinate of units without a vertex array of their own
};

struct PixelStore {
    GLint unpackAlignment = 4, unpackRowLength = 0, unpackSkipRows = 0, unpackSkipPixels = 0;
    GLint packAlignment = 4, packRowLength = 0, packSkipRows = 0, packSkipPixels = 0;
    GLboolean unpackLsbFirst = GL_FALSE, unpackSwapBytes = GL_FALSE, packLsbFirst = GL_FALSE, packSwapBytes = GL_FALSE;
};

struct RasterPosition {
    std::array<float, 3> window{0, 0, 0};
    float eyeDistance = 0;
    Vec4 colour{1, 1, 1, 1};
    bool valid = true;
};

// Everything glPushAttrib can save, the current values included.
struct FixedState {
    Vertex current;
    RasterPosition raster;
    GLenum matrixMode = GL_MODELVIEW;
    bool normalize = false;

    bool lighting = false;
    std::array<Light, kLights> lights = [] {
        std::array<Light, kLights> all{};
        all[0].diffuse = {1, 1, 1, 1};
        all[0].specular = {1, 1, 1, 1};
        return all;
    }();
    Vec4 sceneAmbient{0.2f, 0.2f, 0.2f, 1};
    bool localViewer = false, twoSide = false;
    std::array<Material, 2> materials{};  // front, back
    bool colourMaterial = false;
    GLenum colourMaterialFace = GL_FRONT_AND_BACK, colourMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    GLenum shadeModel = GL_SMOOTH;

    bool fog = false;
    GLenum fogMode = GL_EXP;
    float fogDensity = 1, fogStart = 0, fogEnd = 1;
    Vec4 fogColour{0, 0, 0, 0};

    std::array<TextureUnit, kTextureUnits> units{};
    int activeUnit = 0;

    bool blend = false;
    GLenum blendSource = GL_ONE, blendDestination = GL_ZERO;
    bool depthTest = false;
    GLenum depthFunc = GL_LESS;
    bool cullFace = false;
    GLenum cullFaceMode = GL_BACK;
    Vec4 clearColour{0, 0, 0, 0};
    double clearDepth = 1.0;
    std::array<GLint, 4> viewport{0, 0, 0, 0};
    GLenum perspectiveHint = GL_DONT_CARE, fogHint = GL_DONT_CARE;
    GLuint listBase = 0;

    PixelStore pixels;
    unsigned version = 0;  // changes whenever anything a shader reads changes
};

}  // namespace gl
