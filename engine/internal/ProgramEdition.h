// What an edition of the program does its own way around the steps every
// edition walks (ProgramEntry.cpp: switches, settings, window, clock, run,
// exit status). Each build links one edition: the native one
// (NativeProgramEntry.cpp: the desktop, offscreen, captures to a file) or
// the web one (WebProgramEntry.cpp: the page).
#pragma once

#include "engine/Engine.h"
#include "engine/internal/ProgramSwitches.h"

#include <memory>

namespace engine {

class ProgramEdition {
public:
    virtual ~ProgramEdition() = default;

    // True when the show starts although the data finder found nothing: its
    // own box then says the data is missing, where a person sees it.
    virtual bool startsWithoutData() const { return false; }
    // Gives the engine its platform and installs the sound output, with the
    // settings the switches chose, adjusted to what the edition can do;
    // false after a message when the program cannot start.
    virtual bool start(const Switches& switches, EngineSettings& settings) = 0;
    // After the run, with the sound output still installed: completes what
    // the run wrote; false after a message when that failed.
    virtual bool finish(const Switches& /*switches*/) { return true; }
    // Last, with the exit status the program ends with; it may end the
    // process another way instead.
    virtual int end(int status) { return status; }
};

// The edition this build links, for the program's one engine. Made before
// any thread starts.
std::unique_ptr<ProgramEdition> makeProgramEdition(Engine& engine);

}  // namespace engine
