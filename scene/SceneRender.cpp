#include "engine/Engine.h"
#include "gl/Gl.h"
#include "scene/Scene.h"
#include "scene/ScenePlacement.h"

#include <cmath>

namespace scene {

namespace {

// Scene lights by their position in the light list; GL_LIGHT0 is never used.
constexpr GLenum kLightUnits[] = {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};

// LightWave's zoom factor is twice the focal length over the aperture
// height: the tangent of half the frame's height in view is 1 / zoom (the
// default 3.2 sees 34.7 degrees from bottom to top).
constexpr double kDefaultZoom = 3.2;
constexpr double kLightWaveNear = 0.05;
constexpr double kLightWaveFar = 5000.0;

// A perspective projection times the inverse of the camera's placement (a
// rotation and a translation, in GL's coordinates), column-major.
std::array<float, 16> cameraMatrix(const std::array<float, 16>& camera, double zoom, double aspect)
{
    const double fy = zoom > 0.0 ? zoom : kDefaultZoom;
    const double fx = fy / (aspect > 0.0 ? aspect : 1.0);
    const double n = kLightWaveNear, f = kLightWaveFar;
    // The view: transpose of the rotation, then the position taken off.
    double view[16] = {};
    for (int c = 0; c < 3; ++c) {
        for (int r = 0; r < 3; ++r) view[c * 4 + r] = camera[std::size_t(r * 4 + c)];
    }
    for (int r = 0; r < 3; ++r)
        view[12 + r] = -(view[r] * camera[12] + view[4 + r] * camera[13] + view[8 + r] * camera[14]);
    view[15] = 1.0;
    const double projection[16] = {fx, 0, 0, 0, 0, fy, 0, 0, 0, 0, (f + n) / (n - f), -1, 0, 0, 2 * f * n / (n - f), 0};
    std::array<float, 16> out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + r] * view[c * 4 + k];
            out[std::size_t(c * 4 + r)] = toFloat(sum);
        }
    }
    return out;
}

// The GL placement of an item's axes without their scale.
std::array<float, 16> unscaled(std::array<float, 16> m)
{
    for (int c = 0; c < 3; ++c) {
        const float length = std::sqrt(m[std::size_t(c * 4)] * m[std::size_t(c * 4)] +
                                       m[std::size_t(c * 4 + 1)] * m[std::size_t(c * 4 + 1)] +
                                       m[std::size_t(c * 4 + 2)] * m[std::size_t(c * 4 + 2)]);
        for (int r = 0; r < 3; ++r) m[std::size_t(c * 4 + r)] = length > 0 ? m[std::size_t(c * 4 + r)] / length : 0;
    }
    return m;
}

}  // namespace

void SceneCamera::setupViewport()
{
    if (!engine) return;
    const engine::ViewportBand& band = engine->band();
    viewWidth = band.width;
    viewHeight = band.height;
    // A band of height 0 gives aspect 1 instead of a division by zero.
    aspect = viewHeight != 0 ? float(viewWidth) / float(viewHeight) : 1.0f;
    gl::Viewport(band.x, band.y, viewWidth, viewHeight);
}

void Scene::applyLights()
{
    // With nine lights in the list, only the first seven reach GL.
    const std::size_t count = std::min(lights_.size(), std::size(kLightUnits));
    for (std::size_t i = 0; i < count; ++i) {
        SceneLight& light = *lights_[i];
        const GLenum unit = kLightUnits[i];
        gl::MatrixMode(GL_MODELVIEW);
        gl::LoadMatrixf(light.matrix.data());
        const GLfloat diffuse[4] = {light.color[0] * light.intensity, light.color[1] * light.intensity,
                                    light.color[2] * light.intensity, 1.0f};
        gl::Lightfv(unit, GL_DIFFUSE, diffuse);
        // At the origin of its matrix, that is at its evaluated position.
        light.lightPosition = {0.0f, 0.0f, 0.0f, 1.0f};
        // GL transforms the position by the modelview matrix current at this call, so the light's
        // matrix has to be loaded before it.
        gl::Lightfv(unit, GL_POSITION, light.lightPosition.data());
        gl::Enable(unit);
    }
}

void Scene::render(float time)
{
    if (rules == SceneRules::LightWave) {
        renderLightWave(time);
        return;
    }
    currentTime = time;
    animator.update();
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadMatrixf(activeCamera ? activeCamera->projection.data() : kIdentityMatrix.data());
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    applyLights();
    for (const auto& object : objects()) object->draw();
}

void Scene::renderLightWave(float time)
{
    currentTime = time;
    const std::vector<ItemPlacement> placed = placeItems(*this, time);
    std::array<float, 16> projection = kIdentityMatrix;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const SceneCamera* camera = items[i].camera;
        if (!camera || camera != activeCamera) continue;
        const double zoom = camera->zoomEnvelope ? camera->zoomEnvelope->evaluate(time) : camera->zoomFactor;
        projection = cameraMatrix(unscaled(mirroredForGl(placed[i].frame)), zoom, camera->aspect);
    }
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadMatrixf(projection.data());
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    // The view is in the projection: lights are placed in the scene's
    // coordinates, mirrored in z like everything else.
    std::size_t unit = 0;
    for (std::size_t i = 0; i < items.size() && unit < std::size(kLightUnits); ++i) {
        SceneLight* light = items[i].light;
        if (!light) continue;
        const float intensity = light->intensityEnvelope ? light->intensityEnvelope->evaluate(time) : light->intensity;
        const GLfloat diffuse[4] = {light->color[0] * intensity, light->color[1] * intensity,
                                    light->color[2] * intensity, 1.0f};
        const std::array<float, 16> m = mirroredForGl(placed[i].frame);
        // A distant light (type 0) shines along its +z axis from infinitely
        // far; the others shine from their place.
        if (light->lightType == 0)
            light->lightPosition = {m[8], m[9], m[10], 0.0f};
        else
            light->lightPosition = {m[12], m[13], m[14], 1.0f};
        light->matrix = m;
        gl::Lightfv(kLightUnits[unit], GL_DIFFUSE, diffuse);
        gl::Lightfv(kLightUnits[unit], GL_POSITION, light->lightPosition.data());
        gl::Enable(kLightUnits[unit]);
        ++unit;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        object::MeshObject* object = items[i].object;
        if (!object) continue;
        object->worldMatrix = mirroredForGl(placed[i].mesh);
        if (object->morphTargetId != -1) object->morphAmount = evaluate(object->morphEnvelope, time);
        object->draw();
    }
}

}  // namespace scene
