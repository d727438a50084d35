// Feeds frames to a pipe, or to any writer, from a thread of its own, so the
// render thread can draw the next frame while the encoder at the other end
// is still taking the last one. VideoCapture and FrameFolder own one per
// capture; frames keep their order.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

// Writes one frame's bytes; false when the frame could not be written.
using FrameWriter = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

class FramePipe {
public:
    // Up to `depth` frames wait while one is being written; a caller with a
    // further frame waits until one has gone into the pipe. With depth 0 each
    // push returns only once its frame is in the pipe (no overlap).
    explicit FramePipe(int fd, std::size_t depth = 2);
    // The same with each frame handed to `writer` on the writing thread.
    explicit FramePipe(FrameWriter writer, std::size_t depth = 2);
    // Writes out what is queued, then closes the pipe.
    ~FramePipe();
    FramePipe(const FramePipe&) = delete;
    FramePipe& operator=(const FramePipe&) = delete;

    // Copies the frame into the queue; false once a write has failed (the
    // reader went away), after which frames are dropped.
    bool push(const std::uint8_t* bytes, std::size_t size);
    // Waits until every queued frame is written, closes the pipe and returns
    // false when any write failed.
    bool finish();

private:
    void writeFrames();
    bool writeAll(const std::uint8_t* bytes, std::size_t size);

    int fd_ = -1;
    FrameWriter writer_;
    std::size_t depth_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<std::uint8_t>> queued_;
    std::vector<std::vector<std::uint8_t>> spare_;  // written frames' buffers, reused
    bool writing_ = false;                          // the writer holds a frame it took from the queue
    bool finishing_ = false;
    bool failed_ = false;
    std::thread thread_;
};

}  // namespace platform
