#include "platform/internal/EncoderProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace platform {

bool EncoderProcess::start(std::vector<std::string> args, int* input, std::string& error)
{
    int fds[2] = {-1, -1};
    if (input && pipe2(fds, O_CLOEXEC) != 0) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input) posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (input) ::close(fds[0]);
    if (rc != 0) {
        if (input) ::close(fds[1]);
        error = std::string("cannot start ffmpeg: ") + std::strerror(rc);
        return false;
    }
    if (input) {
        // A program that goes away fails the writes instead of ending ours.
        signal(SIGPIPE, SIG_IGN);
        *input = fds[1];
    }
    handle_ = pid;
    return true;
}

bool EncoderProcess::succeeded()
{
    if (handle_ == 0) return false;
    const pid_t pid = pid_t(handle_);
    handle_ = 0;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
