// The one interface the engine sees in place of the desktop system: window and
// events (main thread), GL context, swap and display mode (render thread),
// message boxes and the millisecond counter (any thread). The base class is
// the shell every backend shares: the scripted stop, the frame sink and the
// read-back of frames, the frame count and the clock, and message text on
// standard error; a backend holds only what its system does its own way.
// Four backends: SDL2 on a desktop, a headless one rendering offscreen, the
// web edition's (web/WebPlatform.h) and the Windows one (win32/).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

class Platform;

// A frame as the frame sink sees it, on the render thread just before the
// frame is shown.
class PresentedFrame {
public:
    long long number() const { return number_; }  // from 0, in the order shown
    int width() const;
    int height() const;
    // The frame's pixels as RGBA rows, top row first, read back from the GL
    // the first time they are asked for; valid during the sink's call.
    const std::uint8_t* pixels() const;

private:
    friend class Platform;
    PresentedFrame(Platform& platform, long long number) : platform_(platform), number_(number) {}

    Platform& platform_;
    long long number_;
    mutable const std::uint8_t* pixels_ = nullptr;
};

// Receives every presented frame (captures, tests).
using FrameSink = std::function<void(const PresentedFrame& frame)>;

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
    // Keeps the window's configuration for the shell, then opens it.
    bool createWindow(const WindowConfig& config);
    virtual void releaseWindow() {}
    // Delivers the window events that arrived since the last call, runs the
    // work the render thread handed to the main thread, then delivers a
    // scripted stop that has fallen due, as an Escape press, once.
    void pumpEvents(const std::function<void(WindowEvent)>& onEvent);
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
    virtual void showWindow() {}
    // Hands the frame drawn since the last call to the frame sink, shows it
    // and counts it. When a scripted stop falls due with it, the render
    // thread waits here until the main thread has delivered the stop, so the
    // run ends after exactly the frame the stop names.
    void swapBuffers();
    // After a swap: the drawable's new size in pixels when it changed since
    // the last call (a resized or maximised window, a page whose size
    // changed). From then on it is the window's size (width(), height(), the
    // frames read back), and the show draws its next frame at it.
    bool drawableResized(int& width, int& height);
    virtual void* glProcAddress(const char* name) = 0;
    // The display mode: where there is no display of the program's own to
    // change (offscreen, a page), the switch succeeds and nothing changes.
    virtual bool readDisplayMode() { return true; }
    virtual bool switchDisplayMode(int /*width*/, int /*height*/, int /*bitsPerPixel*/) { return true; }
    virtual void restoreDisplayMode() {}
    // The framebuffer's pixels as RGBA, top row first.
    std::vector<std::uint8_t> readPixels();

    // Any thread. The text goes to standard error, then to the backend's box.
    void messageBox(const std::string& caption, const std::string& text);
    // Ends the main thread's waitForEvents now, or the next one at once when
    // it is not waiting: the render thread calls it when it ends, when a
    // scripted stop falls due and when it hands work to the main thread.
    virtual void wake();

    // Set before the run.
    void setScriptedStop(ScriptedStop stop) { stop_ = stop; }
    void setFrameSink(FrameSink sink) { frameSink_ = std::move(sink); }

    std::uint32_t milliseconds() const { return counter_->now(); }
    const MillisecondCounter& counter() const { return *counter_; }
    long long framesPresented() const { return framesPresented_.load(); }
    // The window's size: as created, then as the drawable was last resized.
    int width() const { return config_.width; }
    int height() const { return config_.height; }

protected:
    // A real-time millisecond counter, or with `virtualClockFps` > 0 a
    // virtual one advancing by 1000/fps per presented frame.
    explicit Platform(int virtualClockFps = 0);

    // What each backend does its own way.
    virtual bool openWindow(const WindowConfig& /*config*/) { return true; }
    virtual void deliverEvents(const std::function<void(WindowEvent)>& onEvent) = 0;
    virtual void showFrame() = 0;
    virtual void showMessageBox(const std::string& /*caption*/, const std::string& /*text*/) {}
    // Render thread: the size the system reported for the drawable since the
    // last call, if it reported one. None by default.
    virtual bool takeDrawableSize(int& /*width*/, int& /*height*/) { return false; }

    // Render thread: runs `task` on the main thread at its next event pump
    // and waits for its answer, for what a system lets only the window's own
    // thread do.
    bool onMainThread(std::function<bool()> task);

    const WindowConfig& windowConfig() const { return config_; }
    // Reads the framebuffer (top row first) through buffers kept from frame
    // to frame: a 1080p frame is 8 MB, and fresh zeroed buffers each frame
    // cost more page faults and fills than the read itself.
    const std::uint8_t* readFrame();

private:
    friend class PresentedFrame;
    bool scriptedStopDue() const;
    void deliverScriptedStop(const std::function<void(WindowEvent)>& onEvent);
    void holdForScriptedStop();
    void runMainThreadTasks();

    std::unique_ptr<MillisecondCounter> counter_;
    std::atomic<long long> framesPresented_{0};
    WindowConfig config_;
    ScriptedStop stop_;
    FrameSink frameSink_;
    std::mutex stopMutex_;
    std::condition_variable stopDelivered_;
    bool stopSent_ = false;
    std::mutex tasksMutex_;
    std::deque<std::packaged_task<bool()>> tasks_;
    std::mutex wakeMutex_;
    std::condition_variable wakeUp_;
    bool woken_ = false;
    std::vector<std::uint8_t> bottomUp_;
    std::vector<std::uint8_t> frame_;
};

// The desktop backend of the system the program is built for (SDL2 on
// Linux, Win32 on Windows). Returns null with a reason when no display can
// be opened.
std::unique_ptr<Platform> createDesktopPlatform(std::string& error);

struct HeadlessOptions {
    int captureFps = 0;   // > 0: virtual millisecond counter at this rate
    FrameSink frameSink;  // called with every presented frame when set
};

// Offscreen backend: no window, no cursor, message boxes on standard error alone.
class HeadlessPlatform;
std::unique_ptr<HeadlessPlatform> createHeadlessPlatform(HeadlessOptions options = {});

// Prints a message box's caption and text to standard error.
void printMessage(const std::string& caption, const std::string& text);

// The running program's own file, empty when the system does not say.
std::string programFile();

#ifdef _WIN32
// A program of the GUI subsystem gets no console of its own: started from a
// console, it writes its standard output and error there (unless they are
// redirected already); started from Explorer, nowhere.
void useParentConsole();
#endif

}  // namespace platform
