#include "engine/internal/ProgramSwitches.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace engine {

const char kUsage[] =
    "usage: sorvanel [--windowed | --desktop] [--size WxH] [--headless] [--capture OUT.mp4|DIR/ [--fps N]]\n"
    "                [--seconds S] [--frames N] [--gl es|compat] [--data PATH] [--help]\n"
    "  --windowed      play in a window instead of switching the display to 640x480 full screen\n"
    "  --desktop       play full screen at the desktop's own resolution, without a mode switch\n"
    "                  (no effect with --size, --headless or --capture)\n"
    "  --size WxH      window, full-screen mode, offscreen or capture size (default 640x480;\n"
    "                  320x240 to 7680x4320)\n"
    "  --headless      render offscreen, without a window or display\n"
    "  --capture OUT   render offscreen on a virtual clock and write the frames to a video file (ffmpeg),\n"
    "                  or, when OUT is a folder or ends with /, to OUT/000000.png... and OUT/sound.wav\n"
    "  --fps N         frames per second of the capture (default 60)\n"
    "  --seconds S     stop after S seconds, as if Escape were pressed\n"
    "  --frames N      stop after N presented frames, as if Escape were pressed\n"
    "  --gl es|compat  draw through our own GL on OpenGL ES 3, or only through the driver's fixed-function GL\n"
    "                  (default: the driver's, or ours when the driver has none)\n"
    "  --data PATH     play the pack PATH (or PATH/DATA.XBQ when PATH is a folder); without it\n"
    "                  DATA.XBQ is taken from the working folder, the program's folder or the\n"
    "                  installed share/sorvanel folder, the first that holds it\n";

namespace {

constexpr int kMinWidth = 320, kMinHeight = 240, kMaxWidth = 7680, kMaxHeight = 4320;

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= 0.0;
}

// A whole number of one to five digits, nothing else.
bool parseDimension(const std::string& text, int& value)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    value = std::stoi(text);
    return true;
}

// "WxH" with both sides in the accepted range.
bool parseSize(const std::string& text, int& width, int& height)
{
    const std::size_t cross = text.find('x');
    int w = 0, h = 0;
    if (cross == std::string::npos || !parseDimension(text.substr(0, cross), w) ||
        !parseDimension(text.substr(cross + 1), h))
        return false;
    if (w < kMinWidth || w > kMaxWidth || h < kMinHeight || h > kMaxHeight) return false;
    width = w;
    height = h;
    return true;
}

}  // namespace

std::optional<Switches> parseSwitches(int argc, char** argv, bool& help)
{
    Switches switches;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        double number = 0.0;
        if (arg == "--help" || arg == "-h") {
            help = true;
        } else if (arg == "--windowed" || arg == "--desktop") {
            // The later of the two wins.
            switches.windowed = arg == "--windowed";
            switches.desktop = arg == "--desktop";
        } else if (arg == "--headless") {
            switches.headless = true;
        } else if (arg == "--size") {
            const char* given = hasValue ? argv[++i] : "";
            if (!parseSize(given, switches.width, switches.height)) {
                std::fprintf(stderr, "sorvanel: --size wants WxH from %dx%d to %dx%d, not '%s'\n", kMinWidth,
                             kMinHeight, kMaxWidth, kMaxHeight, given);
                return std::nullopt;
            }
        } else if (arg == "--gl") {
            const char* given = hasValue ? argv[++i] : "";
            if (!glChoiceFromName(given, switches.gl)) {
                std::fprintf(stderr, "sorvanel: --gl wants es or compat, not '%s'\n", given);
                return std::nullopt;
            }
        } else if (arg == "--capture" && hasValue) {
            switches.capturePath = argv[++i];
            switches.headless = true;
        } else if (arg == "--data" && hasValue) {
            switches.dataPath = argv[++i];
        } else if (arg == "--fps" && hasValue && parseNumber(argv[++i], number) && number >= 1 && number <= 240) {
            switches.captureFps = static_cast<int>(number);
        } else if (arg == "--seconds" && hasValue && parseNumber(argv[++i], number)) {
            switches.stop.afterSeconds = number;
        } else if (arg == "--frames" && hasValue && parseNumber(argv[++i], number)) {
            switches.stop.afterFrames = static_cast<long long>(number);
        } else {
            std::fprintf(stderr, "sorvanel: bad switch '%s'\n", arg.c_str());
            return std::nullopt;
        }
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
