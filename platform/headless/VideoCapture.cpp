#include "VideoCapture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace platform {

VideoCapture::~VideoCapture() { close(); }

bool VideoCapture::open(const std::string& path, int width, int height, int fps, std::string& error)
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    // The output path is one argument of an exec'd program, never shell text;
    // a path starting with '-' is made relative so ffmpeg cannot read it as an option.
    const std::string output = !path.empty() && path[0] == '-' ? "./" + path : path;
    std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt", "rgba",
                                     "-s", size, "-r", rate, "-i", "-", "-pix_fmt", "yuv420p", output};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    if (rc != 0) {
        ::close(fds[1]);
        error = std::string("cannot start ffmpeg: ") + std::strerror(rc);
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
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return !failed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
