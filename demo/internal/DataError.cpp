#include "demo/internal/DataError.h"

#include "engine/Engine.h"
#include "object/ImageClip.h"
#include "scene/Scene.h"

namespace demo {

void showDataError(engine::Engine& engine, const std::string& fault)
{
    engine.messageBox("Error", "Data integrity error!\n\n" + fault);
}

std::string sceneFault(const scene::Scene& scene, std::string_view sceneName, bool loaded)
{
    if (!loaded) return scene.loadError().empty() ? std::string(sceneName) + ": cannot be loaded" : scene.loadError();
    // Pictures bind in clip order and stop at the first failure.
    for (const auto& clip : scene.imageClips())
        if (!clip->picture)
            return std::string(object::ImageClip::pictureEntryName(clip->path)) +
                   ": picture missing or damaged (named by " + std::string(sceneName) + ")";
    return std::string(sceneName) + ": its pictures cannot be bound";
}

}  // namespace demo
