#include "engine/ProgramEntry.h"

#include "engine/internal/ProcessHeap.h"
#include "engine/internal/ProgramSwitches.h"
#include "engine/internal/StopSignals.h"
#include "platform/AudioDevice.h"
#include "platform/headless/CaptureProgress.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/VideoCapture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace engine {

namespace {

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

// A capture in progress: the video file, the sound pulled for exactly each
// presented frame and kept beside it, and the progress lines.
struct CaptureRun {
    platform::VideoCapture video;
    platform::HeadlessAudioDevice* sound = nullptr;
    std::optional<platform::CaptureProgress> progress;
    long long frames = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// The desktop backend with the sound card (or the silent device); false
// after a message when there is no display or its size cannot be read.
bool startOnDesktop(const Switches& switches, Engine& engine, EngineSettings& settings)
{
    std::string error;
    std::unique_ptr<platform::Platform> desktop = platform::createSdlPlatform(error);
    if (!desktop) {
        std::fprintf(stderr, "sorvanel: no display available (%s); run with --headless or --capture OUT.mp4\n",
                     error.c_str());
        return false;
    }
    if (switches.desktop && !useDesktopResolution(*desktop, settings)) {
        std::fputs("sorvanel: the desktop's resolution cannot be read\n", stderr);
        return false;
    }
    engine.setPlatform(std::move(desktop));
    platform::installAudioDevice(openSoundOutput());
    return true;
}

// The offscreen backend. Sound without a sound card: consumed in real time,
// or in capture mode pulled for each presented frame into the capture's
// sound track. False after a message when the capture cannot start.
bool startHeadless(const Switches& switches, Engine& engine, const EngineSettings& settings, CaptureRun& capture)
{
    platform::HeadlessOptions options;
    const std::string soundTrack = switches.capturePath.empty() ? "" : switches.capturePath + ".sound.wav";
    std::string error;
    auto sound = platform::HeadlessAudioDevice::create({!soundTrack.empty(), soundTrack}, error);
    if (!sound) {
        std::fprintf(stderr, "sorvanel: cannot record the sound: %s\n", error.c_str());
        return false;
    }
    if (!switches.capturePath.empty()) {
        if (!capture.video.open(switches.capturePath, settings.width, settings.height, switches.captureFps, error,
                                soundTrack)) {
            std::fprintf(stderr, "sorvanel: cannot capture to %s: %s\n", switches.capturePath.c_str(), error.c_str());
            sound.reset();
            std::remove(soundTrack.c_str());
            return false;
        }
        options.captureFps = switches.captureFps;
        capture.sound = sound.get();
        capture.progress.emplace(scriptedCaptureLength(switches.stop, switches.captureFps), isatty(STDERR_FILENO) == 1);
        options.frameSink = [&capture, fps = switches.captureFps](const std::uint8_t* rgba, int width, int height) {
            capture.video.writeFrame(rgba, width, height);
            capture.sound->pullFrame(fps);
            ++capture.frames;
            printText(
                capture.progress->update(double(capture.frames) / fps, capture.frames, secondsSince(capture.start)));
        };
    }
    platform::installAudioDevice(std::move(sound));
    engine.setPlatform(platform::createHeadlessPlatform(std::move(options)));
    return true;
}

// A program stopped by a signal that has not ended in time: the display
// gets its mode back where the show switched it. The main thread does that at
// its next event pump; the wait is bounded, as the process ends regardless.
void restoreDisplayBeforeEnding(Engine& engine)
{
    platform::Platform* platform = engine.platform();
    if (!platform || !engine.settings().fullscreen) return;
    auto restored = std::make_shared<std::promise<void>>();
    std::future<void> done = restored->get_future();
    std::thread([platform, restored] {
        platform->restoreDisplayMode();
        restored->set_value();
    }).detach();
    done.wait_for(std::chrono::seconds(1));
}

// Completes the capture's files and prints its summary; false after a
// message when writing them failed.
bool finishCapture(const Switches& switches, CaptureRun& capture, bool soundRecorded)
{
    if (!soundRecorded || !capture.video.close()) {
        std::fprintf(stderr, "sorvanel: writing %s failed\n", switches.capturePath.c_str());
        return false;
    }
    std::error_code ignored;
    const std::uintmax_t bytes = std::filesystem::file_size(switches.capturePath, ignored);
    printText(capture.progress->summary(switches.capturePath, double(capture.frames) / switches.captureFps,
                                        capture.frames, bytes == std::uintmax_t(-1) ? 0 : bytes,
                                        secondsSince(capture.start)));
    return true;
}

}  // namespace

int programEntry(int argc, char** argv, const RenderCallback& renderCallback, const DataFinder& findData)
{
    setUpProcessHeap();
    int exitCode = 0;
    std::optional<Switches> switches = parseSwitches(argc, argv, exitCode);
    if (!switches) return exitCode;
    Engine engine;
    // Before any thread starts, so that every thread leaves the signals to it.
    const StopSignals stopSignals([&engine] { engine.status().fetch_or(EscapePressed | CloseRequested); },
                                  [&engine] { restoreDisplayBeforeEnding(engine); });
    // The finder may start reading the data on threads of its own.
    if (findData && !findData(switches->dataPath)) return 1;
    EngineSettings settings;
    defaultSettings(settings);
    if (switches->windowed) settings.fullscreen = false;
    settings.gl = switches->gl;
    if (switches->width > 0) {
        settings.width = switches->width;
        settings.height = switches->height;
    }
    CaptureRun capture;
    const bool started = switches->headless ? startHeadless(*switches, engine, settings, capture)
                                            : startOnDesktop(*switches, engine, settings);
    if (!started) return 1;
    engine.platform()->setScriptedStop(switches->stop);

    if (engine.createWindow("Sorvanel", settings) != 0) return 1;
    engine.clock().start(30);
    // The engine does not look at the callback's result; the process exit
    // status does.
    int callbackResult = 0;
    engine.run([&](StatusFlags* status) { return callbackResult = renderCallback(status); });
    const bool soundRecorded = !capture.sound || capture.sound->finish();
    platform::installAudioDevice(nullptr);
    if (!switches->capturePath.empty() && !finishCapture(*switches, capture, soundRecorded)) return 1;
    if (engine.renderThreadResult() == RenderNoFullscreen)
        std::fprintf(stderr,
                     "sorvanel: the display cannot be switched to %dx%d; run with --windowed to play in a "
                     "window\n",
                     settings.width, settings.height);
    if (const int signal = stopSignals.received()) StopSignals::endBySignal(signal);
    // A show that could not start, or could not load what it needs, has shown
    // its message; the exit status says so too.
    return engine.renderThreadResult() == RenderCompleted && callbackResult == 0 ? 0 : 1;
}

}  // namespace engine
