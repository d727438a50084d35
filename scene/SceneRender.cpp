/*
 * Draws one frame of a scene at a given time. Scene::render stores the time, updates the animator,
 * loads the active camera's projection and sets the lights before the objects draw.
 * SceneCamera::setupViewport separately takes the viewport size and aspect ratio from the engine's
 * band.
 */
#include "engine/Engine.h"
#include "gl/Gl.h"
#include "scene/Scene.h"

namespace scene {

namespace {

// Scene lights by their position in the light list; GL_LIGHT0 is never used.
constexpr GLenum kLightUnits[] = {GL_LIGHT1, GL_LIGHT2, GL_LIGHT3, GL_LIGHT4, GL_LIGHT5, GL_LIGHT6, GL_LIGHT7};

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
    currentTime = time;
    animator.update();
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadMatrixf(activeCamera ? activeCamera->projection.data() : kIdentityMatrix.data());
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    applyLights();
    for (const auto& object : objects()) object->draw();
}

}  // namespace scene
