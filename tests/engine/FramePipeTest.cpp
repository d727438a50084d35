/*
 * Checks the frame pipe against a real operating system pipe: frames pushed by the test must come
 * out whole and in order at the read end, and a vanished reader must end in refusals, not a hang.
 */
#include "platform/internal/FramePipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Everything written to the pipe until its write end closes.
std::vector<std::uint8_t> readAll(int fd)
{
    std::vector<std::uint8_t> got;
    std::uint8_t buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) got.insert(got.end(), buffer, buffer + n);
    return got;
}

TEST(FramePipe, EveryFrameArrivesWholeAndInOrderAtAnyDepth)
{
    constexpr std::size_t kSize = 100000;  // more than a pipe holds, so writes block
    for (const std::size_t depth : {0u, 1u, 3u}) {
        SCOPED_TRACE(depth);
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
        std::vector<std::uint8_t> got;
        // The reader must run alongside the pushes, since a frame is larger than the pipe and
        // would otherwise block the writer for good.
        std::thread reader([&] { got = readAll(fds[0]); });
        {
            platform::FramePipe pipe(fds[1], depth);
            std::vector<std::uint8_t> frame(kSize);
            for (int i = 0; i < 12; ++i) {
                // The buffer is refilled after each push, so the pipe must not depend on its old
                // contents.
                frame.assign(kSize, std::uint8_t(i));
                ASSERT_TRUE(pipe.push(frame.data(), frame.size()));
            }
            EXPECT_TRUE(pipe.finish());
        }
        reader.join();
        ::close(fds[0]);
        ASSERT_EQ(got.size(), 12 * kSize);
        for (std::size_t at = 0; at < got.size(); at += 997) ASSERT_EQ(got[at], at / kSize) << at;
    }
}

TEST(FramePipe, AReaderThatGoesAwayFailsThePipeWithoutBlocking)
{
    // Without this, writing to a pipe with no reader would kill the test process instead of
    // failing the write.
    signal(SIGPIPE, SIG_IGN);
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
    ::close(fds[0]);
    platform::FramePipe pipe(fds[1], 2);
    const std::vector<std::uint8_t> frame(1000, 7);
    bool refused = false;
    // The failure may surface only on a later push, so several are allowed.
    for (int i = 0; i < 10 && !refused; ++i) refused = !pipe.push(frame.data(), frame.size());
    EXPECT_TRUE(refused);
    EXPECT_FALSE(pipe.finish());
}

}  // namespace
