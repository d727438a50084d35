// The `sorvanel` program's command-line switches: what they ask for, and
// their table for the argument parser (args/), which makes the usage from it.
// Used by programEntry only.
#pragma once

#include "engine/Engine.h"
#include "platform/Platform.h"

#include <optional>
#include <string>

namespace engine {

struct Switches {
    bool windowed = false;
    bool headless = false;
    bool desktop = false;
    int width = 0;  // 0: the default size
    int height = 0;
    std::string capturePath;
    std::string dataPath;  // --data: the pack to play; empty: searched for
    int captureFps = 60;
    platform::ScriptedStop stop;
    GlChoice gl = GlChoice::DriverOrOurs;
};

// Reads the switches; nullopt when the program ends here with `exitCode`:
// after --help or --version (0), or after naming a wrong switch with the
// usage on standard error (2).
std::optional<Switches> parseSwitches(int argc, char** argv, int& exitCode);

// Demo seconds a capture covers when its end is scripted; 0 when it runs
// until stopped.
double scriptedCaptureLength(const platform::ScriptedStop& stop, int fps);

}  // namespace engine
