#include "engine/internal/ProcessHeap.h"

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

// At start-up the loading threads unpack entries and decode pictures, then the
// render thread and the driver turn the pictures into textures. With a heap
// per thread and every block above 128 KiB mapped on its own, each unpacking
// table, decoded picture and texture came in fresh pages, every page first
// touched through a page fault: half of the start-up's processor time was the
// kernel's. One heap that keeps what is freed gives a texture the memory of
// the picture it was made from, and the next entry its predecessor's tables.
// Blocks of 32 MiB and more are still mapped on their own.
void keepOneReusedHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
#endif
}

}  // namespace engine
