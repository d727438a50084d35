// Modules read before they are loaded, on threads other than the render
// thread: the demo reads the title music as the pack loads, while the GL
// context is being made, and ModulePlayer::load takes the entry's module from
// here instead of reading it again. Any thread.
#pragma once

#include "pack/PackEntry.h"

namespace audio {

// Reads the module in `entry` on the calling thread and keeps it for the
// entry's next ModulePlayer::load, which takes it: a later load reads the
// entry anew. A module that cannot be read is not kept.
void loadAhead(const pack::PackEntry& entry);

// Drops every module read ahead that no load has taken.
void dropLoadedAhead();

}  // namespace audio
