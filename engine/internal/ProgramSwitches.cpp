#include "engine/internal/ProgramSwitches.h"

#include "args/Args.h"

#include <algorithm>
#include <climits>

namespace engine {

namespace {

bool readInRange(std::string_view text, double least, double most, double& number)
{
    return args::readNumber(text, number) && number >= least && number <= most;
}

constexpr args::Option<Switches> kSwitches[] = {
    {"--windowed", "", "play in a window instead of switching the display to 640x480 full screen",
     [](Switches& s, std::string_view) {
         s.windowed = true;
         s.desktop = false;
         return true;
     }},
    {"--desktop", "",
     "play full screen at the desktop's own resolution, without a mode switch\n"
     "(no effect with --size, --headless or --capture)",
     [](Switches& s, std::string_view) {
         s.desktop = true;
         s.windowed = false;
         return true;
     }},
    {"--size", "WxH", "window, full-screen mode, offscreen or capture size (default 640x480;\n320x240 to 7680x4320)",
     [](Switches& s, std::string_view v) { return args::readFrameSize(v, s.width, s.height); }},
    {"--headless", "", "render offscreen, without a window or display", args::flag<&Switches::headless>},
    {"--capture", "OUT", "render offscreen on a virtual clock and write the frames to a video file (ffmpeg)",
     [](Switches& s, std::string_view v) {
         s.capturePath = v;
         s.headless = true;
         return true;
     }},
    {"--fps", "N", "frames per second of the capture, 1 to 240 (default 60)",
     [](Switches& s, std::string_view v) {
         double fps = 0;
         if (!readInRange(v, 1, 240, fps)) return false;
         s.captureFps = int(fps);
         return true;
     }},
    {"--seconds", "S", "stop after S seconds, as if Escape were pressed",
     [](Switches& s, std::string_view v) { return readInRange(v, 0, 1e15, s.stop.afterSeconds); }},
    {"--frames", "N", "stop after N presented frames, as if Escape were pressed",
     [](Switches& s, std::string_view v) {
         double frames = 0;
         if (!readInRange(v, 0, double(LLONG_MAX / 2), frames)) return false;
         s.stop.afterFrames = static_cast<long long>(frames);
         return true;
     }},
    {"--gl", "es|compat",
     "draw through our own GL on OpenGL ES 3, or only through the driver's fixed-function GL\n"
     "(default: the driver's, or ours when the driver has none)",
     [](Switches& s, std::string_view v) { return glChoiceFromName(std::string(v), s.gl); }},
    {"--data", "PATH",
     "play the pack PATH (or PATH/DATA.XBQ when PATH is a folder); without it\n"
     "DATA.XBQ is taken from the working folder, the program's folder or the\n"
     "installed share/sorvanel folder, the first that holds it",
     args::text<&Switches::dataPath>},
};
constexpr std::string_view kForms[] = {
    "[--windowed | --desktop] [--size WxH] [--headless] [--capture OUT.mp4 [--fps N]] [--seconds S]\n"
    "                [--frames N] [--gl es|compat] [--data PATH]"};
constexpr args::Program<Switches> kProgram{"sorvanel", kForms, kSwitches, {}};

}  // namespace

std::optional<Switches> parseSwitches(int argc, char** argv, int& exitCode)
{
    Switches switches;
    std::vector<std::string> operands;
    if (const std::optional<int> end = args::parse(kProgram, argc, argv, switches, operands)) {
        exitCode = *end;
        return std::nullopt;
    }
    // The desktop's own size is for playing on it; a size asked for, or no
    // display at all, takes precedence (so a script may always pass --desktop).
    if (switches.headless || switches.width > 0) switches.desktop = false;
    return switches;
}

double scriptedCaptureLength(const platform::ScriptedStop& stop, int fps)
{
    double seconds = stop.afterSeconds >= 0.0 ? stop.afterSeconds : 0.0;
    if (stop.afterFrames >= 0) {
        const double byFrames = double(stop.afterFrames) / fps;
        seconds = seconds > 0.0 ? std::min(seconds, byFrames) : byFrames;
    }
    return seconds;
}

}  // namespace engine
