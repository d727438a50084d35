#include "platform/internal/FramePipe.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

FramePipe::FramePipe(int fd, std::size_t depth)
    : fd_(fd), writer_([this](const std::uint8_t* bytes, std::size_t size) { return writeAll(bytes, size); }),
      depth_(depth)
{
    thread_ = std::thread([this] { writeFrames(); });
}

FramePipe::FramePipe(FrameWriter writer, std::size_t depth) : writer_(std::move(writer)), depth_(depth)
{
    thread_ = std::thread([this] { writeFrames(); });
}

FramePipe::~FramePipe() { finish(); }

bool FramePipe::push(const std::uint8_t* bytes, std::size_t size)
{
    std::vector<std::uint8_t> frame;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return failed_ || queued_.size() < std::max<std::size_t>(depth_, 1); });
        if (failed_ || finishing_) return false;
        if (!spare_.empty()) {
            frame = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    frame.assign(bytes, bytes + size);
    std::unique_lock lock(mutex_);
    queued_.push_back(std::move(frame));
    changed_.notify_all();
    if (depth_ == 0) changed_.wait(lock, [this] { return failed_ || (queued_.empty() && !writing_); });
    return !failed_;
}

bool FramePipe::finish()
{
    {
        std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    std::lock_guard lock(mutex_);
    return !failed_;
}

void FramePipe::writeFrames()
{
    while (true) {
        std::vector<std::uint8_t> frame;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return finishing_ || !queued_.empty(); });
            if (queued_.empty()) return;
            frame = std::move(queued_.front());
            queued_.pop_front();
            writing_ = true;
        }
        const bool written = !failed_ && writer_(frame.data(), frame.size());
        {
            std::lock_guard lock(mutex_);
            if (!written) failed_ = true;
            writing_ = false;
            spare_.push_back(std::move(frame));
        }
        changed_.notify_all();
    }
}

bool FramePipe::writeAll(const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd_, bytes, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace platform
