// Writes presented frames to a video file through the ffmpeg program, fed raw
// RGBA frames on a pipe, and muxes a WAV sound track into it at the end. Used
// by capture mode on the headless backend. Frames go into the pipe from a
// thread of their own, so rendering and encoding overlap.
#pragma once

#include "platform/internal/EncoderProcess.h"
#include "platform/internal/FramePipe.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace platform {

class VideoCapture {
public:
    // Up to `queuedFrames` frames wait for the encoder while the next is
    // drawn; 0 hands each frame over before writeFrame returns.
    explicit VideoCapture(std::size_t queuedFrames = 2) : queuedFrames_(queuedFrames) {}
    ~VideoCapture();
    VideoCapture(const VideoCapture&) = delete;
    VideoCapture& operator=(const VideoCapture&) = delete;

    // Starts ffmpeg writing `path`; false with a reason when it cannot start.
    // With `soundTrack`, the frames go to a temporary file beside `path` and
    // close() muxes them with that WAV file (complete by then) into `path`.
    bool open(const std::string& path, int width, int height, int fps, std::string& error,
              const std::string& soundTrack = {});
    void writeFrame(const std::uint8_t* rgba, int width, int height);
    // Finishes the file; false when ffmpeg reported a failure. Removes the
    // temporary video and the sound track.
    bool close();

private:
    bool muxSoundTrack();

    std::size_t queuedFrames_;
    std::unique_ptr<FramePipe> pipe_;
    EncoderProcess encoder_;
    bool failed_ = false;
    std::string path_;
    std::string videoPath_;
    std::string soundTrack_;
};

}  // namespace platform
