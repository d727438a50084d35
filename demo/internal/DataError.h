// The one message the demo parts give for content they cannot use: the
// "Error" box saying "Data integrity error!", with the entry at fault and the
// reason on a line below. Used by the title part, the cave part and the
// demo sequence while they load.
#pragma once

#include "engine/Engine.h"
#include "scene/Scene.h"

#include <string>
#include <string_view>

namespace demo {

void showDataError(engine::Engine& engine, const std::string& fault);

// What is wrong with a scene entry that failed to load (`loaded` false) or
// whose pictures failed to bind: the entry concerned and the reason.
std::string sceneFault(const scene::Scene& scene, std::string_view sceneName, bool loaded);

}  // namespace demo
