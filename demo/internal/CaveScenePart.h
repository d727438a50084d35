// The cave scene with its scrolling water layers, and the closing scene's
// fade to black. The demo sequence owns the cave part for the whole run and
// plays both scenes to the same module.
#pragma once

#include "engine/Engine.h"
#include "pack/ResourcePack.h"
#include "scene/Scene.h"
#include "scene/WaterOverlay.h"

#include <memory>
#include <string>

namespace demo {

class CaveScenePart {
public:
    static constexpr float kEndBeforeLastFrame = 100.0f;

    // Loads the cave scene and its pictures and spreads the water over layer
    // 2 of the cave object. A scene or picture that fails shows "Data
    // integrity error!" naming the entry at fault and leaves the part empty:
    // it then draws nothing and ends at once.
    bool load(const pack::ResourcePack& pack, engine::Engine& engine);
    void draw(float t);
    void destroy();

    bool loaded() const { return scene_ != nullptr; }
    // The clock value after which the cave loop ends.
    float endTime() const { return scene_ ? scene_->previewLastFrame - kEndBeforeLastFrame : 0.0f; }

private:
    bool fail(engine::Engine& engine, const std::string& fault);

    std::unique_ptr<scene::Scene> scene_;
    scene::WaterOverlay water_;
};

// The closing scene's fade over its last 200 frames before `lastFrame`:
// the overlay's alpha and the output volume, or inactive before that.
struct ClosingFade {
    bool active = false;
    float alpha = 0.0f;
    int volume = 100;
};
ClosingFade closingFade(float t, float lastFrame);

// One frame of the closing scene at t: the scene, then its fade (the volume
// is lowered in the same frame the darker picture shows).
void drawClosingFrame(scene::Scene& scene, float t);

}  // namespace demo
