// Turns a scene's envelopes into matrices at the scene's current time: object
// world matrices and morph amounts, camera projections, light placements.
// Embedded in each Scene; update runs on the GL thread (it uses the matrix
// stack), once per rendered frame.
#pragma once

#include "object/MeshObject.h"

#include <array>

namespace scene {

class Scene;
struct SceneCamera;
struct SceneLight;
// Object channel slots in MeshObject::channelEnvelopes.
enum ObjectChannel : int {
    ObjectPosX,
    ObjectPosY,
    ObjectPosZ,
    ObjectScaleX,
    ObjectScaleY,
    ObjectScaleZ,
    ObjectHeading,
    ObjectPitch,
    ObjectBank,
};

constexpr double kDegreesPerRadian = 57.29577951307855;
constexpr double kCameraFieldOfView = 34.74;
constexpr double kCameraNear = 0.1;
// Not a distance: with this far value no point in front of the camera is
// ever beyond the far plane.
constexpr double kCameraFar = -1.0;

class SceneAnimator {
public:
    explicit SceneAnimator(Scene* owner) : scene(owner) {}

    // Evaluates every item with motion at the scene's currentTime. Leaves
    // the matrix mode and the current matrices changed.
    void update();
    // Clears every envelope pointer of the scene's items and frees the
    // envelopes.
    void releaseEnvelopes();

    static void computeWorldMatrix(object::MeshObject& object, float time);
    static void computeProjection(SceneCamera& camera, float time);
    static void computeLightMatrix(SceneLight& light, float time);

    Scene* scene;
};

}  // namespace scene
