#include "scene/SceneAnimator.h"

#include "gl/Gl.h"
#include "scene/Scene.h"

namespace scene {

namespace {

float degrees(const Envelope* envelope, float time) { return float(evaluate(envelope, time) * kDegreesPerRadian); }

}  // namespace

void SceneAnimator::computeWorldMatrix(object::MeshObject& object, float time)
{
    const auto& channel = object.channelEnvelopes;
    const float x = evaluate(channel[ObjectPosX], time);
    const float y = evaluate(channel[ObjectPosY], time);
    const float z = evaluate(channel[ObjectPosZ], time);
    const float heading = degrees(channel[ObjectHeading], time);
    const float pitch = degrees(channel[ObjectPitch], time);
    const float bank = degrees(channel[ObjectBank], time);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    // Scene positions are left-handed: z is mirrored. The pivot is taken off
    // as the object file stores it, after scaling.
    gl::Translatef(x, y, -z);
    gl::Rotatef(heading, 0.0f, 1.0f, 0.0f);
    gl::Rotatef(pitch, 1.0f, 0.0f, 0.0f);
    gl::Rotatef(bank, 0.0f, 0.0f, 1.0f);
    gl::Translatef(-object.pivot[0], -object.pivot[1], -object.pivot[2]);
    gl::Scalef(evaluate(channel[ObjectScaleX], time), evaluate(channel[ObjectScaleY], time),
               evaluate(channel[ObjectScaleZ], time));
    gl::GetFloatv(GL_MODELVIEW_MATRIX, object.worldMatrix.data());
}

void SceneAnimator::computeProjection(SceneCamera& camera, float time)
{
    const auto& channel = camera.channelEnvelopes;
    const float x = evaluate(channel[0], time);
    const float y = evaluate(channel[1], time);
    const float z = evaluate(channel[2], time);
    gl::MatrixMode(GL_PROJECTION);
    gl::PushMatrix();
    gl::LoadIdentity();
    gl::Perspective(kCameraFieldOfView, camera.aspect, kCameraNear, kCameraFar);
    if (camera.target) {
        const std::array<float, 3>& look = *camera.target;
        gl::LookAt(x, y, -z, look[0], look[1], look[2], 0.0, 1.0, 0.0);
    } else {
        gl::Rotatef(-degrees(channel[5], time), 0.0f, 0.0f, 1.0f);
        gl::Rotatef(degrees(channel[4], time), 1.0f, 0.0f, 0.0f);
        gl::Rotatef(degrees(channel[3], time), 0.0f, 1.0f, 0.0f);
        gl::Translatef(-x, -y, z);
    }
    gl::GetFloatv(GL_PROJECTION_MATRIX, camera.projection.data());
    gl::PopMatrix();
}

void SceneAnimator::computeLightMatrix(SceneLight& light, float time)
{
    // A light's z is used as written, unlike an object's or a camera's.
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    gl::Translatef(evaluate(light.channelEnvelopes[0], time), evaluate(light.channelEnvelopes[1], time),
                   evaluate(light.channelEnvelopes[2], time));
    gl::GetFloatv(GL_MODELVIEW_MATRIX, light.matrix.data());
}

void SceneAnimator::update()
{
    const float time = scene->currentTime;
    for (const auto& object : scene->objects()) {
        if (!object->hasMotion) continue;
        computeWorldMatrix(*object, time);
        if (object->morphTargetId != -1) object->morphAmount = evaluate(object->morphEnvelope, time);
    }
    for (const auto& camera : scene->cameras()) {
        if (camera->hasMotion) computeProjection(*camera, time);
    }
    for (const auto& light : scene->lights()) {
        if (light->hasMotion) computeLightMatrix(*light, time);
    }
}

void SceneAnimator::releaseEnvelopes()
{
    for (const auto& object : scene->objects()) {
        object->channelEnvelopes.fill(nullptr);
        object->morphEnvelope = nullptr;
        object->hasMotion = 0;
    }
    for (const auto& camera : scene->cameras()) {
        camera->channelEnvelopes.fill(nullptr);
        camera->hasMotion = 0;
    }
    for (const auto& light : scene->lights()) {
        light->channelEnvelopes.fill(nullptr);
        light->hasMotion = 0;
    }
    scene->releaseEnvelopes();
}

}  // namespace scene
