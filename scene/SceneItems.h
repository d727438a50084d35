// The cameras and lights of a scene: their motion channels (envelopes owned
// by the scene), names and the matrices the animator computes each frame.
// Created by the scene parser, owned by the Scene, placed by its render.
// Under LightWave's rules every item (object, light, camera, bone) also has
// a SceneItem: its id, parent, target, pivot and its own motion channels.
#pragma once

#include "engine/Engine.h"

#include <array>
#include <cstdint>
#include <string>

namespace object {
class MeshObject;
}  // namespace object

namespace scene {

class Envelope;

// Which reading a scene gets: the demo's own (its content, read exactly as
// it always was) or LightWave's (files from outside, for the tools).
enum class SceneRules { Demo, LightWave };

constexpr std::array<float, 16> kIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct SceneCamera {
    static constexpr int kChannels = 6;  // posX, posY, posZ, heading, pitch, bank

    // The viewport: the engine's width by its 16:9 band height, centred
    // vertically. Sets the GL viewport; without an engine only the aspect
    // (16:9) is set.
    void setupViewport();

    // Perspective and view combined, column-major; the identity until the
    // camera's motion is first evaluated.
    std::array<float, 16> projection = kIdentityMatrix;
    std::int32_t hasMotion = 0;
    std::array<Envelope*, kChannels> channelEnvelopes{};
    float aspect = 16.0f / 9.0f;
    std::string name;
    float zoomFactor = 0.0f;                       // kept as read; the field of view is fixed
    Envelope* zoomEnvelope = nullptr;              // LightWave's rules: a zoom that changes over time
    const std::array<float, 3>* target = nullptr;  // a MeshObject's pivot, not owned
    engine::Engine* engine = nullptr;
    std::int32_t viewWidth = 0;
    std::int32_t viewHeight = 0;
};

struct SceneLight {
    static constexpr int kChannels = 9;  // posX, posY, posZ, heading, pitch, bank, scaleX, scaleY, scaleZ

    std::int32_t hasMotion = 0;
    std::array<Envelope*, kChannels> channelEnvelopes{};
    std::string name;
    std::int32_t lightType = 1;  // kept as read; every light is drawn as a point light
    std::array<float, 4> lightPosition{};
    std::array<float, 3> color{};
    float intensity = 0.0f;
    Envelope* intensityEnvelope = nullptr;  // LightWave's rules: an intensity that changes over time
    // Placement, column-major; the identity until the light's motion is
    // first evaluated.
    std::array<float, 16> matrix = kIdentityMatrix;
};

// One item of a scene read by LightWave's rules, in file order.
struct SceneItem {
    enum class Kind : std::uint8_t { Object, Light, Camera, Bone };
    // Item channels in file order.
    enum Channel : int { PosX, PosY, PosZ, Heading, Pitch, Bank, ScaleX, ScaleY, ScaleZ, kChannels };

    Kind kind = Kind::Object;
    std::uint32_t id = 0;  // the file's item number: kind in the top hex digit
    std::string name;
    object::MeshObject* object = nullptr;  // the item itself, by kind; not owned
    SceneLight* light = nullptr;
    SceneCamera* camera = nullptr;
    std::array<Envelope*, kChannels> channels{};  // not owned; null: 0 (scale 1)
    bool hasParent = false;
    std::uint32_t parentId = 0;
    bool hasTarget = false;
    std::uint32_t targetId = 0;
    std::int32_t parent = -1;  // index in the scene's items; -1: none, or an id no item has
    std::int32_t target = -1;
    std::array<double, 3> pivotPosition{};  // the scene file's coordinates
    std::array<double, 3> pivotRotation{};  // heading, pitch, bank in radians
};

}  // namespace scene
