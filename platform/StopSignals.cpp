#include "platform/StopSignals.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

sigset_t stopSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
    return set;
}

timespec timespecOf(std::chrono::steady_clock::duration duration)
{
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(duration).count();
    return timespec{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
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
    // The watcher waits for a signal: one sent to it alone wakes it to end.
    watching_ = false;
    pthread_kill(watcher_.native_handle(), SIGHUP);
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

// Waits for a signal without end; after the first, for a second one until
// the grace is over.
void StopSignals::watch()
{
    using Clock = std::chrono::steady_clock;
    const sigset_t set = stopSignalSet();
    Clock::time_point deadline;
    while (true) {
        const int first = received_.load();
        int signal = 0;
        if (first == 0) {
            signal = sigwaitinfo(&set, nullptr);
        } else {
            const Clock::duration left = deadline - Clock::now();
            const timespec wait = timespecOf(std::max(left, Clock::duration::zero()));
            signal = left > Clock::duration::zero() ? sigtimedwait(&set, nullptr, &wait) : 0;
        }
        if (!watching_.load()) return;
        if (signal > 0 && first == 0) {
            received_ = signal;
            deadline = Clock::now() + kGrace;
            stop_();
        } else if (first != 0 && (signal > 0 || Clock::now() >= deadline)) {
            abandon_();
            endBySignal(signal > 0 ? signal : first);
        }
    }
}

}  // namespace platform
