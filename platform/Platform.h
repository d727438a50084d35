// The one interface the engine sees in place of the desktop system: window and
// events (main thread), GL context, swap and display mode (render thread),
// message boxes and the millisecond counter (any thread). Two backends: SDL2
// on a desktop, and a headless one rendering offscreen.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

// The kind of GL context to make: a compatibility context with the driver's
// fixed-function GL, or OpenGL ES 3.0.
enum class GlApi { Compatibility, Es3 };

// What the window side reports to the engine's message loop.
enum class WindowEvent { EscapePressed, CloseRequested };

struct WindowConfig {
    std::string title;
    int width = 640;
    int height = 480;
    int colorBits = 16;  // requested colour bits, also used as depth bits
    bool hideCursor = false;
    bool desktopFullscreen = false;  // borderless, covering the desktop at its own resolution
    bool resizable = false;          // a window the user may resize and maximise
};

// A stop the program asks for by itself: after so many presented frames or
// so many seconds of the millisecond counter. It reaches the engine as an
// Escape key press. Negative values mean "never".
struct ScriptedStop {
    long long afterFrames = -1;
    double afterSeconds = -1.0;
};

// Receives every presented frame in capture mode: RGBA rows, top row first.
using FrameSink = std::function<void(const std::uint8_t* rgba, int width, int height)>;

// Milliseconds since the counter was made. Real time from a steady clock, or
// virtual time that advances by exactly 1000/fps per presented frame.
class MillisecondCounter {
public:
    MillisecondCounter();  // real time
    MillisecondCounter(MillisecondCounter&& other) noexcept
        : startNs_(other.startNs_), fps_(other.fps_), frames_(other.frames_.load())
    {
    }
    static MillisecondCounter virtualClock(int framesPerSecond);

    std::uint32_t now() const;
    void framePresented();  // advances a virtual counter, no effect on a real one
    bool isVirtual() const { return fps_ > 0; }
    int framesPerSecond() const { return fps_; }

private:
    std::int64_t startNs_ = 0;
    int fps_ = 0;
    std::atomic<std::uint64_t> frames_{0};
};

class Platform {
public:
    virtual ~Platform() = default;

    // Main thread.
    virtual bool createWindow(const WindowConfig& config) = 0;
    virtual void releaseWindow() = 0;
    // Delivers the window events that arrived since the last call and runs
    // the work the render thread handed to the main thread.
    virtual void pumpEvents(const std::function<void(WindowEvent)>& onEvent) = 0;
    // Sleeps until there is something for pumpEvents to do (a window event,
    // a task for the main thread, a wake()) or `timeoutMs` have passed. The
    // base waits for wake() alone.
    virtual void waitForEvents(int timeoutMs);
    // The desktop's resolution, before createWindow; false where there is no desktop.
    virtual bool desktopSize(int& /*width*/, int& /*height*/) { return false; }

    // Render thread.
    // False: no context of that kind. A context of the other kind made
    // before is released first.
    virtual bool makeContextCurrent(GlApi api) = 0;
    virtual void releaseContext() = 0;
    virtual void showWindow() = 0;
    virtual void swapBuffers() = 0;
    // After a swap: the drawable's size in pixels when it changed since the
    // last call (a resized or maximised window, a page whose size changed);
    // the show draws its next frame at that size. The base reports none.
    virtual bool drawableResized(int& /*width*/, int& /*height*/) { return false; }
    virtual void* glProcAddress(const char* name) = 0;
    virtual bool readDisplayMode() = 0;
    virtual bool switchDisplayMode(int width, int height, int bitsPerPixel) = 0;
    virtual void restoreDisplayMode() = 0;

    // Any thread. The text always goes to standard error as well.
    virtual void messageBox(const std::string& caption, const std::string& text) = 0;
    // Ends the main thread's waitForEvents now, or the next one at once when
    // it is not waiting: the render thread calls it when it ends, when a
    // scripted stop falls due and when it hands work to the main thread.
    virtual void wake();

    std::uint32_t milliseconds() const { return counter_->now(); }
    const MillisecondCounter& counter() const { return *counter_; }
    long long framesPresented() const { return framesPresented_.load(); }
    void setScriptedStop(ScriptedStop stop) { stop_ = stop; }

protected:
    explicit Platform(std::unique_ptr<MillisecondCounter> counter);
    void countPresentedFrame();
    bool scriptedStopDue() const;

private:
    std::unique_ptr<MillisecondCounter> counter_;
    std::atomic<long long> framesPresented_{0};
    ScriptedStop stop_;
    std::mutex wakeMutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
};

// Desktop backend. Returns null with a reason when no display can be opened.
std::unique_ptr<Platform> createSdlPlatform(std::string& error);

struct HeadlessOptions {
    int captureFps = 0;   // > 0: virtual millisecond counter at this rate
    FrameSink frameSink;  // called with every presented frame when set
};

// Offscreen backend: no window, no cursor, message boxes to standard error.
class HeadlessPlatform;
std::unique_ptr<HeadlessPlatform> createHeadlessPlatform(HeadlessOptions options = {});

// Prints a message box's caption and text to standard error.
void printMessage(const std::string& caption, const std::string& text);

}  // namespace platform
