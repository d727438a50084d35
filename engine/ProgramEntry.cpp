// The steps every edition of the program walks; what an edition does its own
// way is in its ProgramEdition (NativeProgramEntry.cpp, WebProgramEntry.cpp).
#include "engine/ProgramEntry.h"

#include "engine/internal/ProcessHeap.h"
#include "engine/internal/ProgramEdition.h"
#include "engine/internal/ProgramSwitches.h"
#include "platform/AudioDevice.h"

#include <cstdio>
#include <memory>
#include <optional>

namespace engine {

namespace {

void settingsFromSwitches(const Switches& switches, EngineSettings& settings)
{
    defaultSettings(settings);
    if (switches.windowed) settings.fullscreen = false;
    settings.gl = switches.gl;
    if (switches.width > 0) {
        settings.width = switches.width;
        settings.height = switches.height;
    }
}

}  // namespace

int programEntry(int argc, char** argv, const RenderCallback& renderCallback, const DataFinder& findData)
{
    setUpProcessHeap();
    int exitCode = 0;
    std::optional<Switches> switches = parseSwitches(argc, argv, exitCode);
    if (!switches) return exitCode;
    Engine engine;
    const std::unique_ptr<ProgramEdition> edition = makeProgramEdition(engine);
    // The finder may start reading the data on threads of its own.
    if (findData && !findData(switches->dataPath) && !edition->startsWithoutData()) return 1;
    EngineSettings settings;
    settingsFromSwitches(*switches, settings);
    if (!edition->start(*switches, settings)) return 1;
    engine.platform()->setScriptedStop(switches->stop);

    if (engine.createWindow("Sorvanel", settings) != 0) return 1;
    engine.clock().start(30);
    // The engine does not look at the callback's result; the process exit
    // status does.
    int callbackResult = 0;
    engine.run([&](StatusFlags* status) { return callbackResult = renderCallback(status); });
    const bool finished = edition->finish(*switches);
    platform::installAudioDevice(nullptr);
    if (!finished) return 1;
    if (engine.renderThreadResult() == RenderNoFullscreen)
        std::fprintf(stderr,
                     "sorvanel: the display cannot be switched to %dx%d; run with --windowed to play in a "
                     "window\n",
                     settings.width, settings.height);
    // A show that could not start, or could not load what it needs, has shown
    // its message; the exit status says so too.
    return edition->end(engine.renderThreadResult() == RenderCompleted && callbackResult == 0 ? 0 : 1);
}

}  // namespace engine
