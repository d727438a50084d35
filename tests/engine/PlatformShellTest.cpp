// The shell every backend shares, seen through a backend that only shows
// frames and boxes: it gets the scripted stop, the frame sink, work handed to
// the main thread and the message text on standard error without a line of
// its own for them.
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

class BareBackend : public platform::Platform {
public:
    explicit BareBackend(int virtualClockFps = 0) : Platform(virtualClockFps) {}

    bool makeContextCurrent(platform::GlApi) override { return true; }
    void releaseContext() override {}
    void* glProcAddress(const char*) override { return nullptr; }

    // The shell's hand-over, as a backend's window operation uses it.
    bool onMainThreadForTest(std::function<bool()> task) { return onMainThread(std::move(task)); }

    std::atomic<int> shown{0};
    std::vector<std::string> boxes;

protected:
    void deliverEvents(const std::function<void(platform::WindowEvent)>&) override {}
    void showFrame() override { ++shown; }
    void showMessageBox(const std::string& caption, const std::string& text) override
    {
        boxes.push_back(caption + "|" + text);
    }
};

// The engine's two threads in miniature: the render thread presents frames
// until the main thread has seen an Escape, which the main thread's pumps
// deliver. Returns the Escapes delivered.
int runUntilEscape(BareBackend& backend)
{
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    int escapes = 0;
    std::thread render([&] {
        while (!stop.load()) backend.swapBuffers();
        done = true;
        backend.wake();
    });
    while (!done.load()) {
        backend.pumpEvents([&](platform::WindowEvent event) {
            if (event == platform::WindowEvent::EscapePressed) ++escapes;
            stop = true;
        });
        backend.waitForEvents(1000);
    }
    render.join();
    backend.pumpEvents([&](platform::WindowEvent) { ++escapes; });  // a stop is delivered once only
    return escapes;
}

TEST(PlatformShell, ScriptedStopEndsTheRunAfterExactlyTheFrameItNames)
{
    struct Case {
        const char* what;
        int virtualClockFps;
        platform::ScriptedStop stop;
        int frames;
    };
    for (const Case& c :
         {Case{"after frames", 0, {3, -1.0}, 3}, Case{"after seconds of a virtual clock", 10, {-1, 0.5}, 5},
          Case{"frames before seconds", 10, {2, 0.5}, 2}}) {
        BareBackend backend(c.virtualClockFps);
        backend.setScriptedStop(c.stop);
        EXPECT_EQ(runUntilEscape(backend), 1) << c.what;
        EXPECT_EQ(backend.shown.load(), c.frames) << c.what;
        EXPECT_EQ(backend.framesPresented(), c.frames) << c.what;
    }
}

TEST(PlatformShell, FrameSinkSeesEveryFrameInOrderBeforeItIsShown)
{
    BareBackend backend;
    ASSERT_TRUE(backend.createWindow({"Sorvanel", 320, 240}));
    std::vector<long long> numbers;
    backend.setFrameSink([&](const platform::PresentedFrame& frame) {
        EXPECT_EQ(backend.shown.load(), frame.number());
        EXPECT_EQ(frame.width(), 320);
        EXPECT_EQ(frame.height(), 240);
        numbers.push_back(frame.number());
    });
    for (int i = 0; i < 4; ++i) backend.swapBuffers();
    EXPECT_EQ(numbers, (std::vector<long long>{0, 1, 2, 3}));
}

TEST(PlatformShell, WorkHandedToTheMainThreadRunsThereAtItsNextPump)
{
    BareBackend backend;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> done{false};
    std::vector<bool> answers;
    std::thread render([&] {
        for (const bool answer : {true, false})
            answers.push_back(backend.onMainThreadForTest([&, answer] {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                return answer;
            }));
        done = true;
        backend.wake();
    });
    // Waits that only a wake() ends: each hand-over wakes the main thread.
    while (!done.load()) {
        backend.pumpEvents([](platform::WindowEvent) {});
        backend.waitForEvents(std::numeric_limits<int>::max());
    }
    render.join();
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

TEST(PlatformShell, MessageTextGoesToStandardErrorAndToTheBackendsBox)
{
    BareBackend backend;
    testing::internal::CaptureStderr();
    backend.messageBox("QORGL exception", "Data not present error, maybe error in file.");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "QORGL exception: Data not present error, maybe error in file.\n");
    EXPECT_EQ(backend.boxes,
              (std::vector<std::string>{"QORGL exception|Data not present error, maybe error in file."}));
}

}  // namespace
