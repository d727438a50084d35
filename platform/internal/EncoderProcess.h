// The ffmpeg program a capture to a video runs: started with its arguments
// (never through a shell), optionally fed on its standard input through a
// pipe, and waited for. POSIX spawn natively (EncoderProcess.cpp), CreateProcess
// on Windows (win32/EncoderProcessWindows.cpp), where ffmpeg.exe is looked up
// on the path. Used by VideoCapture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class EncoderProcess {
public:
    // Starts `args` (args[0] is "ffmpeg"). With `input`, standard input is the
    // read end of a new pipe whose write end (a file descriptor for write())
    // is stored there. False with the reason in `error`.
    bool start(std::vector<std::string> args, int* input, std::string& error);
    // Waits for the program; true when it exited with status 0.
    bool succeeded();
    bool running() const { return handle_ != 0; }

private:
    std::intptr_t handle_ = 0;
};

}  // namespace platform
