// Writes presented frames into a folder as numbered PNG pictures (000000.png,
// 000001.png, ... in show order) beside the capture's sound.wav: the capture
// that needs no encoder program, on every system. Used by capture mode; the
// pictures are encoded and written on a thread of their own.
#pragma once

#include "platform/internal/FramePipe.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class FrameFolder {
public:
    // A capture path names a folder when it is one, or ends with a path
    // separator ('/', and '\' on Windows).
    static bool namesFolder(const std::string& path);

    explicit FrameFolder(std::size_t queuedFrames = 2) : queuedFrames_(queuedFrames) {}
    ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    // Makes the folder where it is missing and removes the numbered pictures
    // an earlier capture left in it; false with a reason when it cannot be
    // made or written to.
    bool open(const std::string& folder, int width, int height, std::string& error);
    void writeFrame(const std::uint8_t* rgba, int width, int height);
    // Waits for every picture; false when one could not be written (the
    // reason in error()).
    bool close();

    std::string soundPath() const;  // the folder's sound.wav
    std::uint64_t bytesWritten() const { return bytes_; }
    const std::string& error() const { return error_; }

private:
    bool writePicture(const std::uint8_t* rgba);

    std::size_t queuedFrames_;
    std::string folder_;
    int width_ = 0;
    int height_ = 0;
    long long written_ = 0;
    std::uint64_t bytes_ = 0;
    std::string error_;
    std::unique_ptr<FramePipe> pipe_;
};

}  // namespace platform
