#include "engine/internal/ProcessHeap.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SANITIZER_HEAP 1
#endif
#endif

namespace {

constexpr std::size_t kBlock = 8u << 20;

// Writes every page of a fresh block; the compiler may not drop the block.
void* touchedBlock(int fill)
{
    void* block = std::malloc(kBlock);
    std::memset(block, fill, kBlock);
    asm volatile("" : : "r"(block) : "memory");
    return block;
}

long pageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// A large block freed by one thread and asked for again by another comes back
// without the pages being faulted in anew: the 2048 pages of 8 MiB fault once.
[[maybe_unused]] int reusedBlockFaults()
{
    engine::setUpProcessHeap();
    std::thread([] { std::free(touchedBlock(1)); }).join();
    long faults = -1;
    std::thread([&faults] {
        const long before = pageFaultsOfThisThread();
        void* block = touchedBlock(2);
        faults = pageFaultsOfThisThread() - before;
        std::free(block);
    }).join();
    return faults;
}

TEST(ProcessHeap, MemoryFreedByOneThreadServesAnotherWithoutNewPages)
{
#ifdef SANITIZER_HEAP
    GTEST_SKIP() << "the sanitizer's allocator replaces the heap";
#else
    // In a process of its own, so no thread of another test has a heap yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(reusedBlockFaults() < 256 ? 0 : 1), testing::ExitedWithCode(0), "");
#endif
}

}  // namespace
