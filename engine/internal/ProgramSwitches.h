// The `sorvanel` program's command-line switches: their usage text, what
// they ask for, and how they are read. Used by programEntry only.
#pragma once

#include "engine/Engine.h"
#include "platform/Platform.h"

#include <optional>
#include <string>

namespace engine {

extern const char kUsage[];

struct Switches {
    bool windowed = false;
    bool headless = false;
    bool desktop = false;
    int width = 0;  // 0: the default size
    int height = 0;
    std::string capturePath;
    int captureFps = 60;
    platform::ScriptedStop stop;
    GlChoice gl = GlChoice::DriverOrOurs;
};

// Parses the switches; nullopt, after a line on standard error, when they
// are wrong. `help` is set when the usage was asked for.
std::optional<Switches> parseSwitches(int argc, char** argv, bool& help);

// Demo seconds a capture covers when its end is scripted; 0 when it runs
// until stopped.
double scriptedCaptureLength(const platform::ScriptedStop& stop, int fps);

}  // namespace engine
