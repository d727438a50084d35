// The demo's render callback: runs on the render thread with the GL context
// current and plays the whole show until a stop is requested.
#pragma once

#include "engine/Engine.h"

namespace demo {

int demoSequence(engine::StatusFlags* status);

}  // namespace demo
