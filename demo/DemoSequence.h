// The demo's render callback: runs on the render thread with the GL context
// current and plays the whole show from the pack its preload reads until a
// stop is requested. The program starts the preload as soon as it knows the
// pack's path.
#pragma once

#include "engine/Engine.h"
#include "pack/PackPreload.h"

#include <memory>
#include <string>

namespace demo {

// Starts reading and checking every entry the show needs from the pack file at `packPath`.
std::unique_ptr<pack::PackPreload> preloadShow(const std::string& packPath);

int demoSequence(engine::StatusFlags* status, pack::PackPreload& preload);

}  // namespace demo
