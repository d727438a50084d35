// The cameras and lights of a scene: their motion channels (envelopes owned
// by the scene), names and the matrices the animator computes each frame.
// Created by the scene parser, owned by the Scene, placed by its render.
#pragma once

#include "engine/Engine.h"

#include <array>
#include <cstdint>
#include <string>

namespace scene {

class Envelope;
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
    // Placement, column-major; the identity until the light's motion is
    // first evaluated.
    std::array<float, 16> matrix = kIdentityMatrix;
};

}  // namespace scene
