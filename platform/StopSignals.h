// The termination signals (SIGINT, SIGTERM, SIGHUP) of the `sorvanel`
// program, taken by a watcher thread of their own so that they end the
// program whatever its threads are doing. Created by the native program
// entry before any other thread starts, so every thread inherits the signals
// blocked. A system without these signals gives its own stop requests
// (a console's Ctrl+C) the same shape.
//
// The first signal asks the show to stop as Escape does. When the program
// has not ended kGrace later - an error box is modal and holds the render
// thread until someone closes it - or when a second signal comes, `abandon`
// runs (it gives the display its mode back) and the process ends by the
// signal. A program that stops in time ends by the signal too (endBySignal),
// so whoever started it sees it was interrupted: a shell reports 128 + the
// signal number (130 for Ctrl+C, 143 for SIGTERM).
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace platform {

class StopSignals {
public:
    static constexpr std::chrono::milliseconds kGrace{1500};

    // `stop` and `abandon` run on the watcher thread; `abandon` must return
    // without waiting for the thread that the program is stuck in.
    StopSignals(std::function<void()> stop, std::function<void()> abandon);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal that asked for the stop, or 0.
    int received() const { return received_.load(); }
    // Ends the process by `signal` with its default action.
    [[noreturn]] static void endBySignal(int signal);

private:
    void watch();

    std::function<void()> stop_;
    std::function<void()> abandon_;
    std::atomic<int> received_{0};
    std::atomic<bool> watching_{true};
    std::thread watcher_;
};

}  // namespace platform
