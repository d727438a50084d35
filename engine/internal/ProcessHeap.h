// How the program's heap hands out memory, set once by programEntry before
// any thread starts.
#pragma once

namespace engine {

// One heap for every thread, large blocks from it too, freed memory kept for
// the next allocation instead of handed back to the system, and the first
// 64 MiB of it in huge pages where the system grants them on request.
void setUpProcessHeap();

}  // namespace engine
