// The program entry shared by `sorvanel`: reads the command-line switches,
// finds the program's data, picks the platform backend, creates the window,
// starts the frame clock at 30 units per second and runs the render callback.
// Returns the exit code.
#pragma once

#include "engine/Engine.h"

#include <functional>
#include <string>

namespace engine {

// Finds what the program plays before any window opens, given the value of
// --data (empty when the switch was not given); false after a message on
// standard error when there is nothing to play.
using DataFinder = std::function<bool(const std::string& dataSwitch)>;

int programEntry(int argc, char** argv, const RenderCallback& renderCallback, const DataFinder& findData = {});

}  // namespace engine
