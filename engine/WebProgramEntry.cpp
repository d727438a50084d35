// The program entry of the web edition, in place of ProgramEntry.cpp: the
// page passes the same switches (--size for its canvas, and in its test mode
// --capture with --fps for a virtual clock whose frames and sound go to the
// page rather than to a file). The show plays in the page, never switching a
// display; its sound goes to the page's Web Audio graph.
#include "engine/ProgramEntry.h"
#include "engine/internal/ProgramSwitches.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebPlatform.h"

#include <cstdio>

namespace engine {

int programEntry(int argc, char** argv, const RenderCallback& renderCallback, const DataFinder& findData)
{
    int exitCode = 0;
    std::optional<Switches> switches = parseSwitches(argc, argv, exitCode);
    if (!switches) return exitCode;
    // The page has put the pack it fetched in the working folder, or nothing
    // when the fetch failed. The show still starts then: its own box says the
    // data is missing, in the native words, where a person sees it.
    if (findData) findData(switches->dataPath);

    Engine engine;
    EngineSettings settings;
    defaultSettings(settings);
    settings.fullscreen = false;
    settings.gl = GlChoice::Ours;  // WebGL 2 is OpenGL ES 3.0
    if (switches->width > 0) {
        settings.width = switches->width;
        settings.height = switches->height;
    }
    const bool virtualClock = !switches->capturePath.empty();
    const int fps = switches->captureFps;
    std::unique_ptr<platform::WebAudioDevice> sound = platform::WebAudioDevice::create(virtualClock);
    platform::WebOptions options;
    if (virtualClock) {
        options.captureFps = fps;
        options.framePresented = [device = sound.get(), fps] { device->pullFrame(fps); };
    }
    platform::installAudioDevice(std::move(sound));
    engine.setPlatform(platform::createWebPlatform(std::move(options)));
    engine.platform()->setScriptedStop(switches->stop);

    if (engine.createWindow("Sorvanel", settings) != 0) return 1;
    engine.clock().start(30);
    int callbackResult = 0;
    engine.run([&](StatusFlags* status) { return callbackResult = renderCallback(status); });
    platform::installAudioDevice(nullptr);
    return engine.renderThreadResult() == RenderCompleted && callbackResult == 0 ? 0 : 1;
}

}  // namespace engine
