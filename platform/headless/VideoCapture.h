// Writes presented frames to a video file through the ffmpeg program, fed raw
// RGBA frames on a pipe. Used by capture mode on the headless backend.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace platform {

class VideoCapture {
public:
    VideoCapture() = default;
    ~VideoCapture();
    VideoCapture(const VideoCapture&) = delete;
    VideoCapture& operator=(const VideoCapture&) = delete;

    // Starts ffmpeg writing `path`; false with a reason when it cannot start.
    bool open(const std::string& path, int width, int height, int fps, std::string& error);
    void writeFrame(const std::uint8_t* rgba, int width, int height);
    // Finishes the file; false when ffmpeg reported a failure.
    bool close();

private:
    int pipe_ = -1;
    int pid_ = -1;
    bool failed_ = false;
};

}  // namespace platform
