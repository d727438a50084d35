#include "engine/internal/StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <cstdlib>
#include <utility>

namespace engine {

namespace {

constexpr long kPollNanoseconds = 25'000'000;  // how often the watcher looks whether it may end

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    return set;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop, std::function<void()> abandon)
    : stop_(std::move(stop)), abandon_(std::move(abandon))
{
    const sigset_t set = stopSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals()
{
    watching_ = false;
    watcher_.join();
}

void StopSignals::endBySignal(int signal)
{
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    std::_Exit(128 + signal);  // not reached: the default action ends the process
}

void StopSignals::watch()
{
    const sigset_t set = stopSignalSet();
    const timespec poll{0, kPollNanoseconds};
    std::chrono::steady_clock::time_point deadline;
    while (watching_.load()) {
        const int signal = sigtimedwait(&set, nullptr, &poll);
        const int first = received_.load();
        if (signal > 0 && first == 0) {
            received_ = signal;
            deadline = std::chrono::steady_clock::now() + kGrace;
            stop_();
            continue;
        }
        const bool again = signal > 0;
        if (first != 0 && (again || std::chrono::steady_clock::now() >= deadline)) {
            abandon_();
            endBySignal(again ? signal : first);
        }
    }
}

}  // namespace engine
