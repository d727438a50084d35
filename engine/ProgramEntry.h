// The program entry shared by `sorvanel`: reads the command-line switches,
// picks the platform backend, creates the window, starts the frame clock at
// 30 units per second and runs the render callback. Returns the exit code.
#pragma once

#include "engine/Engine.h"

namespace engine {

int programEntry(int argc, char** argv, const RenderCallback& renderCallback);

}  // namespace engine
