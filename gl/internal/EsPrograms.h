// The shaders of our ES 3 implementation: one program per combination of
// the features a draw uses (lighting and the lights that are on, each
// texture unit, sphere-map generation per coordinate, the fog mode), built
// on first use, and the program that draws bitmap glyphs. Owned by EsCore.
#pragma once

#include "gl/internal/EsState.h"

#include <GLES3/gl3.h>

#include <map>
#include <string>

namespace gl {

// Feature bits of a program.
enum ProgramFeature : unsigned {
    FeatureLighting = 1u << 0,
    FeatureTexture0 = 1u << 1,
    FeatureTexture1 = 1u << 2,
    FeatureSphereS0 = 1u << 3,
    FeatureSphereT0 = 1u << 4,
    FeatureSphereS1 = 1u << 5,
    FeatureSphereT1 = 1u << 6,
    FeatureFogShift = 7,            // two bits: 0 none, 1 linear, 2 exp, 3 exp2
    FeatureLightShift = 9,          // eight bits: the lights that are on
    FeaturePlainLights = 1u << 17,  // no light is a spot or attenuated
    FeatureSpecular = 1u << 18,     // some light adds a specular term
};

// Vertex attribute locations shared by every program.
enum AttributeLocation : GLuint {
    AttributePosition = 0,
    AttributeNormal = 1,
    AttributeColour = 2,
    AttributeTexCoord = 3
};

struct Program {
    GLuint id = 0;
    GLint modelView = -1, projection = -1, normalMatrix = -1, normalize = -1, textureMatrix = -1, unitTexCoord = -1;
    GLint lightAmbient = -1, lightDiffuse = -1, lightSpecular = -1, lightPosition = -1;
    GLint spotDirection = -1, spotParameters = -1, attenuation = -1;
    GLint sceneAmbient = -1, materialAmbient = -1, materialDiffuse = -1, materialSpecular = -1;
    GLint materialEmission = -1, shininess = -1, colourMaterial = -1, localViewer = -1;
    GLint fogColour = -1, fogParameters = -1;
    unsigned uploadedVersion = ~0u;  // the state version its uniforms hold
};

class Programs {
public:
    // The program for `features`, built on first use; null when it cannot
    // be built (the reason in lastError()).
    Program* forFeatures(unsigned features);
    // The program that draws glyph quads from the atlas bound to unit 0.
    Program* glyphs();
    void release();
    const std::string& lastError() const { return error_; }

    // Sets every uniform the program reads from the state groups and matrices.
    static void upload(const Program& program, const FixedState& state, const MatrixStacks& matrices);

private:
    GLuint build(const std::string& defines, const char* vertex, const char* fragment);

    std::map<unsigned, Program> programs_;
    Program glyphs_;
    std::string error_;
};

}  // namespace gl
