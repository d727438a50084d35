// How the program's heap hands out memory, set once by programEntry before
// any thread starts.
#pragma once

namespace engine {

// One heap for every thread, large blocks from it too, and freed memory kept
// for the next allocation instead of handed back to the system.
void keepOneReusedHeap();

}  // namespace engine
