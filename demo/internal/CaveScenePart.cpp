#include "demo/internal/CaveScenePart.h"

#include "audio/ModulePlayer.h"
#include "demo/internal/BlackOverlay.h"
#include "demo/internal/DataError.h"
#include "engine/Engine.h"
#include "gl/Gl.h"
#include "pack/ResourcePack.h"

namespace demo {

namespace {

constexpr float kWaterRepeats = 5.0f;
constexpr float kWaterHeight = 4.0f;
constexpr int kWaterLayer = 2;
constexpr float kFadeLength = 200.0f;
constexpr const char* kSceneName = "GROTTE.LWS";
constexpr const char* kWaterName = "Wasser.jpg";

}  // namespace

bool CaveScenePart::load(const pack::ResourcePack& pack, engine::Engine& engine)
{
    scene_ = std::make_unique<scene::Scene>(&engine);
    const bool loaded = scene_->load(pack, kSceneName);
    if (!loaded || !scene_->bindImages(pack)) return fail(engine, sceneFault(*scene_, kSceneName, loaded));
    // Without the basin layer there is nothing to spread the water over.
    if (const object::MeshObject* basin = scene_->findObject("SOR_GROTTE.LWO", kWaterLayer)) {
        if (!water_.create(*scene_, pack.find(kWaterName), basin))
            return fail(engine, std::string(kWaterName) + ": picture missing or damaged");
    }
    water_.setTiming(scene_->previewLastFrame, kWaterRepeats, kWaterHeight);
    gl::Disable(GL_FOG);
    return true;
}

bool CaveScenePart::fail(engine::Engine& engine, const std::string& fault)
{
    showDataError(engine, fault);
    destroy();
    return false;
}

void CaveScenePart::draw(float t)
{
    if (!scene_) return;
    scene_->render(t);
    water_.draw(t);
}

void CaveScenePart::destroy()
{
    if (scene_) scene_->release();
    scene_.reset();
    water_.destroy();
    gl::Enable(GL_FOG);
}

ClosingFade closingFade(float t, float lastFrame)
{
    ClosingFade fade;
    if (t <= lastFrame - kFadeLength) return fade;
    fade.active = true;
    fade.alpha = 1.0f - (lastFrame - t) * 0.005f;
    fade.volume = int((1.0f - fade.alpha) * 100.0f);
    return fade;
}

void drawClosingFrame(scene::Scene& scene, float t)
{
    scene.render(t);
    const ClosingFade fade = closingFade(t, scene.previewLastFrame);
    if (!fade.active) return;
    audio::setOutputVolume(fade.volume);
    drawBlackOverlay(fade.alpha);
}

}  // namespace demo
