#include "engine/internal/ProcessHeap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#endif

namespace engine {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kAdvisedBlock = std::size_t{16} << 20;
constexpr int kAdvisedBlocks = 4;

}  // namespace
#endif

// At start-up the loading threads unpack entries and decode pictures, then the
// render thread and the driver turn the pictures into textures. With a heap
// per thread and every block above 128 KiB mapped on its own, each unpacking
// table, decoded picture and texture came in fresh small pages, every one
// first touched through a page fault: half of the start-up's processor time
// was the kernel's. Now one heap keeps what is freed for the next block, and
// the memory at its top is marked for huge pages, so what start-up touches
// comes in a few large faults. Blocks of 32 MiB and more are still mapped on
// their own.
void setUpProcessHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
#ifdef MADV_HUGEPAGE
    // The blocks come from the heap's top and go back to it: the advice stays
    // with those addresses, which the next allocations reuse.
    void* blocks[kAdvisedBlocks] = {};
    for (void*& block : blocks) {
        block = std::malloc(kAdvisedBlock);
        if (!block) break;
        const auto start = reinterpret_cast<std::uintptr_t>(block);
        const std::uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
        const std::uintptr_t end = (start + kAdvisedBlock) & ~(kHugePage - 1);
        madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
    }
    for (void* block : blocks) std::free(block);
#endif
#endif
}

}  // namespace engine
