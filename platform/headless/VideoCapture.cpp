#include "VideoCapture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace platform {

namespace {

// The output path is one argument of an exec'd program, never shell text;
// a path starting with '-' is made relative so ffmpeg cannot read it as an option.
std::string asArgument(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

// Starts ffmpeg with `args` (standard input from `input` when it is open);
// the process id, or -1 with the reason in `error`.
int spawnFfmpeg(std::vector<std::string> args, int input, std::string& error)
{
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        error = std::string("cannot start ffmpeg: ") + std::strerror(rc);
        return -1;
    }
    return pid;
}

bool exitedCleanly(int pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

VideoCapture::~VideoCapture() { close(); }

bool VideoCapture::open(const std::string& path, int width, int height, int fps, std::string& error,
                        const std::string& soundTrack)
{
    path_ = path;
    soundTrack_ = soundTrack;
    // The temporary video keeps the output's extension, so ffmpeg picks the
    // codec that container wants and the mux only copies it.
    videoPath_ = soundTrack.empty() ? path : path + ".video" + std::filesystem::path(path).extension().string();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    const int pid = spawnFfmpeg({"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba", "-s", size,
                                 "-r", rate, "-i", "-", "-pix_fmt", "yuv420p", asArgument(videoPath_)},
                                fds[0], error);
    ::close(fds[0]);
    if (pid < 0) {
        ::close(fds[1]);
        return false;
    }
    signal(SIGPIPE, SIG_IGN);
    pipe_ = fds[1];
    pid_ = pid;
    return true;
}

void VideoCapture::writeFrame(const std::uint8_t* rgba, int width, int height)
{
    if (pipe_ < 0 || failed_) return;
    size_t left = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    while (left > 0) {
        const ssize_t written = ::write(pipe_, rgba, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            failed_ = true;
            return;
        }
        rgba += written;
        left -= static_cast<size_t>(written);
    }
}

bool VideoCapture::close()
{
    if (pipe_ >= 0) ::close(pipe_);
    pipe_ = -1;
    if (pid_ < 0) return !failed_;
    const bool videoWritten = exitedCleanly(pid_);
    pid_ = -1;
    bool ok = !failed_ && videoWritten;
    if (!soundTrack_.empty()) {
        ok = ok && muxSoundTrack();
        std::error_code ignored;
        std::filesystem::remove(videoPath_, ignored);
        std::filesystem::remove(soundTrack_, ignored);
        soundTrack_.clear();
    }
    return ok;
}

// Copies the video stream and encodes the sound track with the container's
// default audio codec into the output file.
bool VideoCapture::muxSoundTrack()
{
    std::string error;
    const int pid = spawnFfmpeg({"ffmpeg", "-nostdin", "-loglevel", "error", "-y", "-i", asArgument(videoPath_), "-i",
                                 asArgument(soundTrack_), "-map", "0:v", "-map", "1:a", "-c:v", "copy",
                                 "-fflags", "+bitexact", asArgument(path_)},
                                -1, error);
    return pid >= 0 && exitedCleanly(pid);
}

}  // namespace platform
