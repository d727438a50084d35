#include "engine/Engine.h"
#include "scene/Scene.h"

#include <GL/gl.h>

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
    aspect = viewHeight != 0 ? float(viewWidth) / float(viewHeight) : 1.0f;
    glViewport(band.x, band.y, viewWidth, viewHeight);
}

void Scene::applyLights()
{
    const std::size_t count = std::min(lights_.size(), std::size(kLightUnits));
    for (std::size_t i = 0; i < count; ++i) {
        SceneLight& light = *lights_[i];
        const GLenum unit = kLightUnits[i];
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(light.matrix.data());
        const GLfloat diffuse[4] = {light.color[0] * light.intensity, light.color[1] * light.intensity,
                                    light.color[2] * light.intensity, 1.0f};
        glLightfv(unit, GL_DIFFUSE, diffuse);
        // At the origin of its matrix, that is at its evaluated position.
        light.lightPosition = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(unit, GL_POSITION, light.lightPosition.data());
        glEnable(unit);
    }
}

void Scene::render(float time)
{
    currentTime = time;
    animator.update();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(activeCamera ? activeCamera->projection.data() : kIdentityMatrix.data());
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    applyLights();
    for (const auto& object : objects()) object->draw();
}

}  // namespace scene
