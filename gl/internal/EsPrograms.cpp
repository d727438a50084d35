// The shaders' sources, the programs built from them, and the uniforms set
// from the state groups, a function per group.
#include "gl/internal/EsPrograms.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace gl {

namespace {

// Per-vertex work as GL 1.x defines it: the eye-space position and normal
// (the normal scaled as the matrix scales it unless GL_NORMALIZE is on),
// lighting with colour material, sphere-map coordinates, and the fog
// distance, which like Mesa's fixed-function path is |z| in eye space.
constexpr char kVertexShader[] = R"(
precision highp float;
precision highp int;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;
uniform mat4 uModelView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uNormalize;
uniform mat4 uTextureMatrix[2];
uniform vec4 uUnitTexCoord[2];
out vec4 vColour;
out vec2 vTexCoord0;
out vec2 vTexCoord1;
out float vFogDistance;

#if LIGHTING
uniform vec4 uLightAmbient[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightPosition[8];
uniform vec3 uSpotDirection[8];
uniform vec3 uSpotParameters[8];  // exponent, cosine of the cut-off, 1 for a spot light
uniform vec3 uAttenuation[8];
uniform vec4 uSceneAmbient;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmission;
uniform float uShininess;
uniform int uColourMaterial;  // 1 ambient, 2 diffuse, 4 specular, 8 emission track the colour
uniform bool uLocalViewer;

// One light's share; `i` is a constant in each program, which names the
// lights it has on (LIGHT_TERMS), so every loop and index is resolved when
// the program is built.
vec3 lightTerm(int i, vec3 v, vec3 n, vec4 ambient, vec4 diffuse, vec4 specular)
{
    vec4 p = uLightPosition[i];
    vec3 toLight;
    float attenuation = 1.0;
    if (p.w != 0.0) {
        vec3 d = p.xyz / p.w - v;
        float distance = length(d);
        toLight = d / distance;
#if !PLAIN_LIGHTS
        attenuation = 1.0 / (uAttenuation[i].x + uAttenuation[i].y * distance +
                             uAttenuation[i].z * distance * distance);
#endif
    } else {
        toLight = normalize(p.xyz);
    }
#if !PLAIN_LIGHTS
    if (uSpotParameters[i].z != 0.0) {
        float cosine = dot(-toLight, normalize(uSpotDirection[i]));
        attenuation *= cosine >= uSpotParameters[i].y ? pow(max(cosine, 0.0), uSpotParameters[i].x) : 0.0;
    }
#endif
    float nDotL = max(dot(n, toLight), 0.0);
    vec3 term = ambient.rgb * uLightAmbient[i].rgb + nDotL * diffuse.rgb * uLightDiffuse[i].rgb;
#if SPECULAR
    if (nDotL > 0.0) {
        vec3 h = normalize(toLight + (uLocalViewer ? normalize(-v) : vec3(0.0, 0.0, 1.0)));
        float nDotH = max(dot(n, h), 0.0);
        float power = uShininess == 0.0 ? 1.0 : pow(nDotH, uShininess);
        term += power * specular.rgb * uLightSpecular[i].rgb;
    }
#endif
    return attenuation * term;
}

vec4 lit(vec3 v, vec3 n, vec4 colour)
{
    vec4 ambient = (uColourMaterial & 1) != 0 ? colour : uMaterialAmbient;
    vec4 diffuse = (uColourMaterial & 2) != 0 ? colour : uMaterialDiffuse;
    vec4 specular = (uColourMaterial & 4) != 0 ? colour : uMaterialSpecular;
    vec4 emission = (uColourMaterial & 8) != 0 ? colour : uMaterialEmission;
    vec3 sum = emission.rgb + ambient.rgb * uSceneAmbient.rgb;
    LIGHT_TERMS
    return vec4(clamp(sum, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
}
#endif

vec2 sphereMap(vec3 eye, vec3 n)
{
    vec3 u = normalize(eye);
    vec3 r = u - 2.0 * n * dot(n, u);
    float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
    return r.xy / m + 0.5;
}

void main()
{
    vec4 eye = uModelView * vec4(aPosition, 1.0);
    gl_Position = uProjection * eye;
    vec3 n = uNormalMatrix * aNormal;
    if (uNormalize) n = normalize(n);
#if LIGHTING
    vColour = lit(eye.xyz, n, aColour);
#else
    vColour = clamp(aColour, 0.0, 1.0);
#endif
    vec2 sphere = (SPHERE_S0 || SPHERE_T0 || SPHERE_S1 || SPHERE_T1) ? sphereMap(eye.xyz, n) : vec2(0.0);
    vec4 t0 = vec4(aTexCoord, 0.0, 1.0);
    if (SPHERE_S0) t0.s = sphere.s;
    if (SPHERE_T0) t0.t = sphere.t;
    vTexCoord0 = (uTextureMatrix[0] * t0).xy;
    vec4 t1 = uUnitTexCoord[1];
    if (SPHERE_S1) t1.s = sphere.s;
    if (SPHERE_T1) t1.t = sphere.t;
    vTexCoord1 = (uTextureMatrix[1] * t1).xy;
    vFogDistance = abs(eye.z);
}
)";

// Per-fragment work: each enabled unit modulates the colour, then fog
// blends towards the fog colour by GL's factor for the mode.
constexpr char kFragmentShader[] = R"(
precision highp float;
in vec4 vColour;
in vec2 vTexCoord0;
in vec2 vTexCoord1;
in float vFogDistance;
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform vec4 uFogColour;
uniform vec3 uFogParameters;  // density, start, end
out vec4 fragColour;

void main()
{
    vec4 colour = vColour;
#if TEXTURE0
    colour *= texture(uTexture0, vTexCoord0);
#endif
#if TEXTURE1
    colour *= texture(uTexture1, vTexCoord1);
#endif
#if FOG == 1
    float f = (uFogParameters.z - vFogDistance) / (uFogParameters.z - uFogParameters.y);
#elif FOG == 2
    float f = exp(-uFogParameters.x * vFogDistance);
#elif FOG == 3
    float f = exp(-(uFogParameters.x * vFogDistance) * (uFogParameters.x * vFogDistance));
#endif
#if FOG != 0
    colour.rgb = mix(uFogColour.rgb, colour.rgb, clamp(f, 0.0, 1.0));
#endif
    fragColour = colour;
}
)";

// Glyph quads come in clip coordinates with the raster colour (fog
// applied) per vertex; a glyph's clear bits leave the frame as it is.
constexpr char kGlyphVertexShader[] = R"(
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aTexCoord;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(aPosition, 1.0);
    vColour = aColour;
    vTexCoord = aTexCoord;
}
)";

constexpr char kGlyphFragmentShader[] = R"(
precision highp float;
in vec4 vColour;
in vec2 vTexCoord;
uniform sampler2D uAtlas;
out vec4 fragColour;
void main()
{
    if (texture(uAtlas, vTexCoord).r < 0.5) discard;
    fragColour = vColour;
}
)";

GLuint compile(GLenum kind, const std::string& source, std::string& error)
{
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = std::string("a shader does not compile: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

std::string definesFor(unsigned features)
{
    const auto flag = [features](const char* name, unsigned bit) {
        return std::string("#define ") + name + ((features & bit) ? " true\n" : " false\n");
    };
    std::string defines = "#define LIGHTING " + std::to_string((features & FeatureLighting) ? 1 : 0) + "\n";
    defines += "#define TEXTURE0 " + std::to_string((features & FeatureTexture0) ? 1 : 0) + "\n";
    defines += "#define TEXTURE1 " + std::to_string((features & FeatureTexture1) ? 1 : 0) + "\n";
    defines += "#define FOG " + std::to_string((features >> FeatureFogShift) & 3u) + "\n";
    defines += flag("SPHERE_S0", FeatureSphereS0) + flag("SPHERE_T0", FeatureSphereT0);
    defines += flag("SPHERE_S1", FeatureSphereS1) + flag("SPHERE_T1", FeatureSphereT1);
    defines += "#define PLAIN_LIGHTS " + std::to_string((features & FeaturePlainLights) ? 1 : 0) + "\n";
    defines += "#define SPECULAR " + std::to_string((features & FeatureSpecular) ? 1 : 0) + "\n";
    defines += "#define LIGHT_TERMS";
    for (int i = 0; i < kLights; ++i)
        if (features & (1u << (FeatureLightShift + unsigned(i))))
            defines += " sum += lightTerm(" + std::to_string(i) + ", v, n, ambient, diffuse, specular);";
    return defines + "\n";
}

void uniform4(GLint location, const Vec4& v)
{
    if (location >= 0) glUniform4fv(location, 1, v.data());
}

void uploadTransform(const Program& p, const MatrixStacks& matrices, bool normalize)
{
    const Mat4& modelView = matrices.modelview.back();
    glUniformMatrix4fv(p.modelView, 1, GL_FALSE, modelView.data());
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, matrices.projection.back().data());
    const std::array<float, 9> normals = normalMatrix(modelView);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normals.data());
    glUniform1i(p.normalize, normalize ? 1 : 0);
}

void uploadTextureUnits(const Program& p, const TextureGroup& texture, const MatrixStacks& matrices)
{
    std::array<float, 16 * kTextureUnits> textureMatrices{};
    std::array<float, 4 * kTextureUnits> unitCoords{};
    for (size_t unit = 0; unit < kTextureUnits; ++unit) {
        const Mat4& matrix = matrices.texture[unit].back();
        for (size_t i = 0; i < 16; ++i) textureMatrices[unit * 16 + i] = matrix[i];
        for (size_t i = 0; i < 4; ++i) unitCoords[unit * 4 + i] = texture.units[unit].texCoord[i];
    }
    glUniformMatrix4fv(p.textureMatrix, kTextureUnits, GL_FALSE, textureMatrices.data());
    glUniform4fv(p.unitTexCoord, kTextureUnits, unitCoords.data());
}

void uploadLighting(const Program& p, const LightingGroup& lighting, bool colourMaterial)
{
    std::array<float, kLights * 4> ambient{}, diffuse{}, specular{}, position{};
    std::array<float, kLights * 3> direction{}, spot{}, attenuation{};
    for (int i = 0; i < kLights; ++i) {
        const Light& light = lighting.lights[static_cast<size_t>(i)];
        for (int c = 0; c < 4; ++c) {
            ambient[static_cast<size_t>(i * 4 + c)] = light.ambient[static_cast<size_t>(c)];
            diffuse[static_cast<size_t>(i * 4 + c)] = light.diffuse[static_cast<size_t>(c)];
            specular[static_cast<size_t>(i * 4 + c)] = light.specular[static_cast<size_t>(c)];
            position[static_cast<size_t>(i * 4 + c)] = light.position[static_cast<size_t>(c)];
        }
        for (int c = 0; c < 3; ++c) {
            direction[static_cast<size_t>(i * 3 + c)] = light.spotDirection[static_cast<size_t>(c)];
            attenuation[static_cast<size_t>(i * 3 + c)] = light.attenuation[static_cast<size_t>(c)];
        }
        const bool isSpot = light.spotCutoff != 180.0f;
        spot[static_cast<size_t>(i * 3)] = light.spotExponent;
        spot[static_cast<size_t>(i * 3 + 1)] = std::cos(light.spotCutoff * std::numbers::pi_v<float> / 180.0f);
        spot[static_cast<size_t>(i * 3 + 2)] = isSpot ? 1.0f : 0.0f;
    }
    glUniform4fv(p.lightAmbient, kLights, ambient.data());
    glUniform4fv(p.lightDiffuse, kLights, diffuse.data());
    glUniform4fv(p.lightSpecular, kLights, specular.data());
    glUniform4fv(p.lightPosition, kLights, position.data());
    glUniform3fv(p.spotDirection, kLights, direction.data());
    glUniform3fv(p.spotParameters, kLights, spot.data());
    glUniform3fv(p.attenuation, kLights, attenuation.data());

    // Two-sided lighting is not offered: back faces take the front material.
    const Material& front = lighting.materials[0];
    uniform4(p.sceneAmbient, lighting.sceneAmbient);
    uniform4(p.materialAmbient, front.ambient);
    uniform4(p.materialDiffuse, front.diffuse);
    uniform4(p.materialSpecular, front.specular);
    uniform4(p.materialEmission, front.emission);
    glUniform1f(p.shininess, front.shininess);
    GLint tracked = 0;
    const bool frontTracks = lighting.colourMaterialFace != GL_BACK;
    if (colourMaterial && frontTracks) {
        switch (lighting.colourMaterialMode) {
        case GL_AMBIENT: tracked = 1; break;
        case GL_DIFFUSE: tracked = 2; break;
        case GL_SPECULAR: tracked = 4; break;
        case GL_EMISSION: tracked = 8; break;
        default: tracked = 3; break;
        }
    }
    glUniform1i(p.colourMaterial, tracked);
    glUniform1i(p.localViewer, lighting.localViewer ? 1 : 0);
}

void uploadFog(const Program& p, const FogGroup& fog)
{
    uniform4(p.fogColour, fog.colour);
    if (p.fogParameters >= 0) glUniform3f(p.fogParameters, fog.density, fog.start, fog.end);
}

}  // namespace

GLuint Programs::build(const std::string& defines, const char* vertex, const char* fragment)
{
    const std::string header = "#version 300 es\n" + defines;
    const GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, error_);
    if (!vs) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, error_);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error_ = "the shaders do not link";
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

Program* Programs::forFeatures(unsigned features)
{
    const auto found = programs_.find(features);
    if (found != programs_.end()) return &found->second;
    const GLuint id = build(definesFor(features), kVertexShader, kFragmentShader);
    if (!id) return nullptr;
    Program p;
    p.id = id;
    const auto at = [id](const char* name) { return glGetUniformLocation(id, name); };
    p.modelView = at("uModelView");
    p.projection = at("uProjection");
    p.normalMatrix = at("uNormalMatrix");
    p.normalize = at("uNormalize");
    p.textureMatrix = at("uTextureMatrix");
    p.unitTexCoord = at("uUnitTexCoord");
    p.lightAmbient = at("uLightAmbient");
    p.lightDiffuse = at("uLightDiffuse");
    p.lightSpecular = at("uLightSpecular");
    p.lightPosition = at("uLightPosition");
    p.spotDirection = at("uSpotDirection");
    p.spotParameters = at("uSpotParameters");
    p.attenuation = at("uAttenuation");
    p.sceneAmbient = at("uSceneAmbient");
    p.materialAmbient = at("uMaterialAmbient");
    p.materialDiffuse = at("uMaterialDiffuse");
    p.materialSpecular = at("uMaterialSpecular");
    p.materialEmission = at("uMaterialEmission");
    p.shininess = at("uShininess");
    p.colourMaterial = at("uColourMaterial");
    p.localViewer = at("uLocalViewer");
    p.fogColour = at("uFogColour");
    p.fogParameters = at("uFogParameters");
    glUseProgram(id);
    glUniform1i(at("uTexture0"), 0);
    glUniform1i(at("uTexture1"), 1);
    return &programs_.emplace(features, p).first->second;
}

Program* Programs::glyphs()
{
    if (glyphs_.id) return &glyphs_;
    glyphs_.id = build("", kGlyphVertexShader, kGlyphFragmentShader);
    if (!glyphs_.id) return nullptr;
    glUseProgram(glyphs_.id);
    glUniform1i(glGetUniformLocation(glyphs_.id, "uAtlas"), 0);
    return &glyphs_;
}

void Programs::release()
{
    for (auto& [features, program] : programs_) glDeleteProgram(program.id);
    programs_.clear();
    if (glyphs_.id) glDeleteProgram(glyphs_.id);
    glyphs_ = Program{};
}

void Programs::upload(const Program& p, const FixedState& state, const MatrixStacks& matrices)
{
    uploadTransform(p, matrices, state.on(EnableNormalize));
    uploadTextureUnits(p, state.texture, matrices);
    if (p.lightPosition >= 0) uploadLighting(p, state.lighting, state.on(EnableColourMaterial));
    uploadFog(p, state.fog);
}

}  // namespace gl
