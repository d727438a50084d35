// The demo's render callback: runs on the render thread with the GL context
// current and plays the whole show from the pack at `packPath` until a stop
// is requested.
#pragma once

#include "engine/Engine.h"

#include <string>

namespace demo {

int demoSequence(engine::StatusFlags* status, const std::string& packPath);

}  // namespace demo
