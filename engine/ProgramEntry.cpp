#include "engine/ProgramEntry.h"

#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/CaptureProgress.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/VideoCapture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

namespace {

constexpr char kUsage[] =
    "usage: sorvanel [--windowed | --desktop] [--size WxH] [--headless] [--capture OUT.mp4 [--fps N]] [--seconds S]\n"
    "                [--frames N] [--help]\n"
    "  --windowed      play in a window instead of switching the display to 640x480 full screen\n"
    "  --desktop       play full screen at the desktop's own resolution, without a mode switch\n"
    "                  (no effect with --size, --headless or --capture)\n"
    "  --size WxH      window, full-screen mode, offscreen or capture size (default 640x480;\n"
    "                  320x240 to 7680x4320)\n"
    "  --headless      render offscreen, without a window or display\n"
    "  --capture OUT   render offscreen on a virtual clock and write the frames to a video file (ffmpeg)\n"
    "  --fps N         frames per second of the capture (default 60)\n"
    "  --seconds S     stop after S seconds, as if Escape were pressed\n"
    "  --frames N      stop after N presented frames, as if Escape were pressed\n";

constexpr int kMinWidth = 320, kMinHeight = 240, kMaxWidth = 7680, kMaxHeight = 4320;

struct Switches {
    bool windowed = false;
    bool headless = false;
    bool desktop = false;
    int width = 0;  // 0: the default size
    int height = 0;
    std::string capturePath;
    int captureFps = 60;
    platform::ScriptedStop stop;
};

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

// Parses the switches; nullopt when they are wrong.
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
        } else if (arg == "--capture" && hasValue) {
            switches.capturePath = argv[++i];
            switches.headless = true;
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

// Demo seconds a capture covers when its end is scripted; 0 when it runs
// until stopped.
double scriptedCaptureLength(const platform::ScriptedStop& stop, int fps)
{
    double seconds = stop.afterSeconds >= 0.0 ? stop.afterSeconds : 0.0;
    if (stop.afterFrames >= 0) {
        const double byFrames = double(stop.afterFrames) / fps;
        seconds = seconds > 0.0 ? std::min(seconds, byFrames) : byFrames;
    }
    return seconds;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void printText(const std::string& text)
{
    if (text.empty()) return;
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

// The sound card, or where none opens a silent device that consumes the
// sound in real time, so that music positions and wave buffers advance
// exactly as they would with a card.
std::unique_ptr<platform::AudioDevice> openSoundOutput()
{
    std::string whyNot;
    std::unique_ptr<platform::AudioDevice> sound = platform::createSdlAudioDevice(whyNot);
    if (sound) return sound;
    std::fprintf(stderr, "sorvanel: no audio device (%s); playing without sound\n", whyNot.c_str());
    std::string error;
    return platform::HeadlessAudioDevice::create({}, error);
}

// Full screen at the desktop's own size: no mode switch, a borderless window
// covering the display, drawn at its native resolution.
bool useDesktopResolution(platform::Platform& desktop, EngineSettings& settings)
{
    int width = 0, height = 0;
    if (!desktop.desktopSize(width, height)) return false;
    settings.width = width;
    settings.height = height;
    settings.fullscreen = false;
    settings.desktopFullscreen = true;
    return true;
}

}  // namespace

int programEntry(int argc, char** argv, const RenderCallback& renderCallback)
{
    bool help = false;
    std::optional<Switches> switches = parseSwitches(argc, argv, help);
    if (!switches || help) {
        std::fputs(kUsage, switches ? stdout : stderr);
        return switches ? 0 : 2;
    }

    Engine engine;
    EngineSettings settings;
    defaultSettings(settings);
    if (switches->windowed) settings.fullscreen = false;
    if (switches->width > 0) {
        settings.width = switches->width;
        settings.height = switches->height;
    }

    platform::VideoCapture capture;
    platform::HeadlessAudioDevice* capturedSound = nullptr;
    std::optional<platform::CaptureProgress> progress;
    long long capturedFrames = 0;
    const auto captureStart = std::chrono::steady_clock::now();
    if (switches->headless) {
        platform::HeadlessOptions options;
        // Sound without a sound card: consumed in real time, or in capture mode
        // pulled for exactly each presented frame and kept for the video.
        const std::string soundTrack = switches->capturePath.empty() ? "" : switches->capturePath + ".sound.wav";
        std::string error;
        auto sound = platform::HeadlessAudioDevice::create({!soundTrack.empty(), soundTrack}, error);
        if (!sound) {
            std::fprintf(stderr, "sorvanel: cannot record the sound: %s\n", error.c_str());
            return 1;
        }
        if (!switches->capturePath.empty()) {
            if (!capture.open(switches->capturePath, settings.width, settings.height, switches->captureFps, error,
                              soundTrack)) {
                std::fprintf(stderr, "sorvanel: cannot capture to %s: %s\n", switches->capturePath.c_str(),
                             error.c_str());
                sound.reset();
                std::remove(soundTrack.c_str());
                return 1;
            }
            options.captureFps = switches->captureFps;
            capturedSound = sound.get();
            progress.emplace(scriptedCaptureLength(switches->stop, switches->captureFps), isatty(STDERR_FILENO) == 1);
            options.frameSink = [&, fps = switches->captureFps](const std::uint8_t* rgba, int width, int height) {
                capture.writeFrame(rgba, width, height);
                capturedSound->pullFrame(fps);
                ++capturedFrames;
                printText(progress->update(double(capturedFrames) / fps, capturedFrames, secondsSince(captureStart)));
            };
        }
        platform::installAudioDevice(std::move(sound));
        engine.setPlatform(platform::createHeadlessPlatform(std::move(options)));
    } else {
        std::string whyNot;
        std::unique_ptr<platform::Platform> desktop = platform::createSdlPlatform(whyNot);
        if (!desktop) {
            std::fprintf(stderr, "sorvanel: no display available (%s); run with --headless or --capture OUT.mp4\n",
                         whyNot.c_str());
            return 1;
        }
        if (switches->desktop && !useDesktopResolution(*desktop, settings)) {
            std::fputs("sorvanel: the desktop's resolution cannot be read\n", stderr);
            return 1;
        }
        engine.setPlatform(std::move(desktop));
        platform::installAudioDevice(openSoundOutput());
    }
    engine.platform()->setScriptedStop(switches->stop);

    if (engine.createWindow("Sorvanel", settings) != 0) return 1;
    engine.clock().start(30);
    // The engine does not look at the callback's result; the process exit
    // status does.
    int callbackResult = 0;
    engine.run([&](StatusFlags* status) { return callbackResult = renderCallback(status); });
    const bool soundRecorded = !capturedSound || capturedSound->finish();
    platform::installAudioDevice(nullptr);
    if (!switches->capturePath.empty()) {
        if (!soundRecorded || !capture.close()) {
            std::fprintf(stderr, "sorvanel: writing %s failed\n", switches->capturePath.c_str());
            return 1;
        }
        std::error_code ignored;
        const std::uintmax_t bytes = std::filesystem::file_size(switches->capturePath, ignored);
        printText(progress->summary(switches->capturePath, double(capturedFrames) / switches->captureFps,
                                    capturedFrames, bytes == std::uintmax_t(-1) ? 0 : bytes,
                                    secondsSince(captureStart)));
    }
    if (engine.renderThreadResult() == RenderNoFullscreen)
        std::fprintf(stderr, "sorvanel: the display cannot be switched to %dx%d; run with --windowed to play in a "
                             "window\n",
                     settings.width, settings.height);
    // A show that could not start, or could not load what it needs, has shown
    // its message; the exit status says so too.
    return engine.renderThreadResult() == RenderCompleted && callbackResult == 0 ? 0 : 1;
}

}  // namespace engine
