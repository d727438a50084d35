// The native edition's part of the program entry: the desktop backend with
// the sound card, or offscreen with the silent device, or a capture to a
// video file on the virtual clock; termination signals stop the show as
// Escape does.
#include "engine/internal/ProgramEdition.h"
#include "platform/AudioDevice.h"
#include "platform/StopSignals.h"
#include "platform/headless/CaptureProgress.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/VideoCapture.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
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
    std::unique_ptr<platform::AudioDevice> sound = platform::createSoundCardDevice(whyNot);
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

// A capture in progress: the video file, the sound pulled for exactly each
// presented frame and kept beside it, and the progress lines.
struct CaptureRun {
    platform::VideoCapture video;
    platform::HeadlessAudioDevice* sound = nullptr;
    std::optional<platform::CaptureProgress> progress;
    long long frames = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

class NativeEdition : public ProgramEdition {
public:
    // Before any thread starts, so that every thread leaves the signals to
    // the watcher.
    explicit NativeEdition(Engine& engine)
        : engine_(engine), stopSignals_([&engine] { engine.status().fetch_or(EscapePressed | CloseRequested); },
                                        [&engine] { restoreDisplayBeforeEnding(engine); })
    {
    }

    bool start(const Switches& switches, EngineSettings& settings) override
    {
        return switches.headless ? startHeadless(switches, settings) : startOnDesktop(switches, settings);
    }

    bool finish(const Switches& switches) override
    {
        const bool soundRecorded = !capture_.sound || capture_.sound->finish();
        return switches.capturePath.empty() || finishCapture(switches, soundRecorded);
    }

    int end(int status) override
    {
        if (const int signal = stopSignals_.received()) platform::StopSignals::endBySignal(signal);
        return status;
    }

private:
    // The desktop backend with the sound card (or the silent device); false
    // after a message when there is no display or its size cannot be read.
    bool startOnDesktop(const Switches& switches, EngineSettings& settings)
    {
        std::string error;
        std::unique_ptr<platform::Platform> desktop = platform::createDesktopPlatform(error);
        if (!desktop) {
            std::fprintf(stderr, "sorvanel: no display available (%s); run with --headless or --capture OUT.mp4\n",
                         error.c_str());
            return false;
        }
        if (switches.desktop && !useDesktopResolution(*desktop, settings)) {
            std::fputs("sorvanel: the desktop's resolution cannot be read\n", stderr);
            return false;
        }
        engine_.setPlatform(std::move(desktop));
        platform::installAudioDevice(openSoundOutput());
        return true;
    }

    // The offscreen backend. Sound without a sound card: consumed in real
    // time, or in capture mode pulled for each presented frame into the
    // capture's sound track. False after a message when the capture cannot
    // start.
    bool startHeadless(const Switches& switches, const EngineSettings& settings)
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
            if (!capture_.video.open(switches.capturePath, settings.width, settings.height, switches.captureFps, error,
                                     soundTrack)) {
                std::fprintf(stderr, "sorvanel: cannot capture to %s: %s\n", switches.capturePath.c_str(),
                             error.c_str());
                sound.reset();
                std::remove(soundTrack.c_str());
                return false;
            }
            options.captureFps = switches.captureFps;
            capture_.start = std::chrono::steady_clock::now();
            capture_.sound = sound.get();
            capture_.progress.emplace(scriptedCaptureLength(switches.stop, switches.captureFps),
                                      isatty(STDERR_FILENO) == 1);
            options.frameSink = [this, fps = switches.captureFps](const platform::PresentedFrame& frame) {
                capture_.video.writeFrame(frame.pixels(), frame.width(), frame.height());
                capture_.sound->pullFrame(fps);
                ++capture_.frames;
                printText(capture_.progress->update(double(capture_.frames) / fps, capture_.frames,
                                                    secondsSince(capture_.start)));
            };
        }
        platform::installAudioDevice(std::move(sound));
        engine_.setPlatform(platform::createHeadlessPlatform(std::move(options)));
        return true;
    }

    // Completes the capture's files and prints its summary; false after a
    // message when writing them failed.
    bool finishCapture(const Switches& switches, bool soundRecorded)
    {
        if (!soundRecorded || !capture_.video.close()) {
            std::fprintf(stderr, "sorvanel: writing %s failed\n", switches.capturePath.c_str());
            return false;
        }
        std::error_code ignored;
        const std::uintmax_t bytes = std::filesystem::file_size(switches.capturePath, ignored);
        printText(capture_.progress->summary(switches.capturePath, double(capture_.frames) / switches.captureFps,
                                             capture_.frames, bytes == std::uintmax_t(-1) ? 0 : bytes,
                                             secondsSince(capture_.start)));
        return true;
    }

    Engine& engine_;
    const platform::StopSignals stopSignals_;
    CaptureRun capture_;
};

}  // namespace

std::unique_ptr<ProgramEdition> makeProgramEdition(Engine& engine) { return std::make_unique<NativeEdition>(engine); }

}  // namespace engine
