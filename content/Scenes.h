// The LightWave scenes of the content set, by entry name; called by the
// content set.
#pragma once

#include "content/LwsWriter.h"

#include <string>

namespace content {

SceneFile makeScene(const std::string& name);

// Last frames of the three scenes; the title's matches the title music.
constexpr int TitleLastFrame = 1600;
constexpr int CaveLastFrame = 1900;
constexpr int ClosingLastFrame = 1200;

}  // namespace content
