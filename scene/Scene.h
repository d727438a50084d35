// One loaded LightWave scene: its object items, surfaces and image clips (the
// SceneLists the object reader fills), cameras, lights, envelopes, ambient
// light and frame range; everything reachable from it is owned here. Created,
// loaded, bound, rendered and released by the demo parts and the tools, on
// the GL thread.
#pragma once

#include "engine/Engine.h"
#include "object/SceneLists.h"
#include "pack/ResourcePack.h"
#include "picture/PictureFormats.h"
#include "scene/Envelope.h"
#include "scene/SceneAnimator.h"
#include "scene/SceneItems.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class SceneParser;

class Scene : public object::SceneLists {
public:
    explicit Scene(engine::Engine* engine);
    ~Scene();

    // Reads the scene entry and everything it names, prepares every item
    // for drawing (normals, morph buffers, texture projections) and sets the
    // ambient light. False when the entry is missing, is not a scene, or an
    // object file it names is missing or not an object file; what was read
    // stays until release.
    bool load(const pack::ResourcePack& pack, std::string_view entryName);
    // The same through a parser the caller has set up (LightWave's rules,
    // its file lookup), which keeps what it noted; the scene text may come
    // from outside the pack.
    bool load(SceneParser& parser, const pack::ResourcePack& pack, std::string_view entryName);
    bool load(SceneParser& parser, const pack::ResourcePack& pack, const pack::PackEntry& entry);
    // Gives every image clip its picture, then every surface the last clip
    // whose index equals its image index. False at the first clip whose
    // picture is missing or cannot be decoded; no surface is bound then.
    // The demo's pictures are in its own formats; the tools' may be TGA or IFF too.
    bool bindImages(const pack::ResourcePack& pack, picture::PictureFormats formats = picture::PictureFormats::Demo);
    // Evaluates all motion at `time` (scene frames), loads the active
    // camera's projection (the identity without a camera), places up to
    // seven lights and draws every object item. A scene read by LightWave's
    // rules is placed as LightWave places it (parents, pivots, targets), seen
    // through its camera's zoom and lit by its ambient light and each light's
    // colour and intensity (ScenePlacement.h).
    void render(float time);
    // Frees everything the scene holds: envelopes, items, surfaces, clips
    // and their pictures, cameras and lights.
    void release();
    // Why the latest load returned false, naming the entry concerned.
    const std::string& loadError() const { return loadError_; }

    SceneCamera* addCamera(std::unique_ptr<SceneCamera> camera);
    SceneLight* addLight(std::unique_ptr<SceneLight> light);
    // An envelope of `keyCount` zeroed keys, owned by the scene.
    Envelope* createEnvelope(std::int32_t keyCount);
    void releaseEnvelopes();

    object::MeshObject* findObjectById(std::int32_t id) const;
    object::MeshObject* findObjectByName(std::string_view name) const;

    engine::Engine* engine() const { return engine_; }
    const std::vector<std::unique_ptr<SceneCamera>>& cameras() const { return cameras_; }
    const std::vector<std::unique_ptr<SceneLight>>& lights() const { return lights_; }
    std::int32_t cameraCount() const { return std::int32_t(cameras_.size()); }
    std::int32_t lightCount() const { return std::int32_t(lights_.size()); }
    std::size_t envelopeCount() const { return envelopes_.size(); }

    SceneCamera* activeCamera = nullptr;  // the first camera added
    SceneAnimator animator{this};
    std::array<float, 3> ambientColor{};
    float ambientIntensity = 0.0f;
    float currentTime = 0.0f;
    float previewFirstFrame = 0.0f;
    float previewLastFrame = 0.0f;
    float framesPerSecond = 0.0f;
    // How the scene was read; under LightWave's rules, every item in file
    // order (hidden layers of a loaded object file are not items).
    SceneRules rules = SceneRules::Demo;
    std::vector<SceneItem> items;

private:
    void prepareItems();
    void renderLightWave(float time);
    void setAmbientLight() const;
    void applyLights();

    engine::Engine* engine_;
    std::vector<std::unique_ptr<SceneCamera>> cameras_;
    std::vector<std::unique_ptr<SceneLight>> lights_;
    std::vector<std::unique_ptr<Envelope>> envelopes_;
    std::string loadError_;
};

}  // namespace scene
