// The console's stop events on Windows (Ctrl+C, Ctrl+Break, the console
// closing) in place of the termination signals: the system runs the
// handler on a thread of its own; the watcher thread gives the show its
// grace and then ends the process as an interrupted console program ends.
#include "platform/StopSignals.h"

#include <windows.h>

#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace platform {

namespace {

// The one watcher of the process, and the events it has not yet seen.
std::mutex tMutex;
std::condition_variable tArrived;
int tPending = 0;

int signalOf(DWORD event) { return event == CTRL_C_EVENT ? SIGINT : event == CTRL_BREAK_EVENT ? SIGBREAK : SIGTERM; }

BOOL WINAPI onConsoleEvent(DWORD event)
{
    {
        std::lock_guard lock(tMutex);
        tPending = signalOf(event);
    }
    tArrived.notify_all();
    return TRUE;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> stop, std::function<void()> abandon)
    : stop_(std::move(stop)), abandon_(std::move(abandon))
{
    SetConsoleCtrlHandler(&onConsoleEvent, TRUE);
    watcher_ = std::thread([this] { watch(); });
}

StopSignals::~StopSignals()
{
    SetConsoleCtrlHandler(&onConsoleEvent, FALSE);
    {
        std::lock_guard lock(tMutex);
        watching_ = false;
    }
    tArrived.notify_all();
    watcher_.join();
}

void StopSignals::endBySignal(int /*signal*/)
{
    // What Windows reports for a console program ended by Ctrl+C.
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

// Waits for an event without end; after the first, for a second one until
// the grace is over.
void StopSignals::watch()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(tMutex);
    Clock::time_point deadline;
    while (true) {
        const int first = received_.load();
        if (first == 0)
            tArrived.wait(lock, [this] { return tPending != 0 || !watching_; });
        else
            tArrived.wait_until(lock, deadline, [this] { return tPending != 0 || !watching_; });
        if (!watching_) return;
        const int signal = std::exchange(tPending, 0);
        if (signal != 0 && first == 0) {
            received_ = signal;
            deadline = Clock::now() + kGrace;
            lock.unlock();
            stop_();
            lock.lock();
        } else if (first != 0 && (signal != 0 || Clock::now() >= deadline)) {
            lock.unlock();
            abandon_();
            endBySignal(first);
        }
    }
}

}  // namespace platform
