#include "platform/Platform.h"

// The read-back is the one GL call of the shell: the same two entry points
// in desktop GL and in OpenGL ES (WebGL 2 in the web edition).
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/gl.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace {
std::int64_t steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

MillisecondCounter::MillisecondCounter() : startNs_(steadyNanoseconds()) {}

MillisecondCounter MillisecondCounter::virtualClock(int framesPerSecond)
{
    MillisecondCounter counter;
    counter.fps_ = framesPerSecond > 0 ? framesPerSecond : 60;
    return counter;
}

std::uint32_t MillisecondCounter::now() const
{
    if (isVirtual()) {
        // Whole milliseconds of frames * 1000 / fps: every frame adds exactly
        // 1000/fps on average, with no drift over a long capture.
        return static_cast<std::uint32_t>(frames_.load() * 1000 / static_cast<std::uint64_t>(fps_));
    }
    return static_cast<std::uint32_t>((steadyNanoseconds() - startNs_) / 1000000);
}

void MillisecondCounter::framePresented()
{
    if (isVirtual()) frames_.fetch_add(1);
}

int PresentedFrame::width() const { return platform_.width(); }

int PresentedFrame::height() const { return platform_.height(); }

const std::uint8_t* PresentedFrame::pixels() const
{
    if (!pixels_) pixels_ = platform_.readFrame();
    return pixels_;
}

Platform::Platform(int virtualClockFps)
    : counter_(std::make_unique<MillisecondCounter>(
          virtualClockFps > 0 ? MillisecondCounter::virtualClock(virtualClockFps) : MillisecondCounter()))
{
}

bool Platform::createWindow(const WindowConfig& config)
{
    config_ = config;
    return openWindow(config);
}

void Platform::pumpEvents(const std::function<void(WindowEvent)>& onEvent)
{
    runMainThreadTasks();
    deliverEvents(onEvent);
    runMainThreadTasks();
    deliverScriptedStop(onEvent);
}

void Platform::swapBuffers()
{
    if (frameSink_) frameSink_(PresentedFrame(*this, framesPresented_.load()));
    showFrame();
    counter_->framePresented();
    framesPresented_.fetch_add(1);
    holdForScriptedStop();
}

bool Platform::onMainThread(std::function<bool()> task)
{
    std::packaged_task<bool()> queued(std::move(task));
    std::future<bool> done = queued.get_future();
    {
        std::lock_guard lock(tasksMutex_);
        tasks_.push_back(std::move(queued));
    }
    wake();
    return done.get();
}

bool Platform::drawableResized(int& width, int& height)
{
    if (!takeDrawableSize(width, height) || width <= 0 || height <= 0) return false;
    if (width == config_.width && height == config_.height) return false;
    config_.width = width;
    config_.height = height;
    return true;
}

void Platform::runMainThreadTasks()
{
    std::deque<std::packaged_task<bool()>> pending;
    {
        std::lock_guard lock(tasksMutex_);
        pending.swap(tasks_);
    }
    for (auto& task : pending) task();
}

void Platform::messageBox(const std::string& caption, const std::string& text)
{
    printMessage(caption, text);
    showMessageBox(caption, text);
}

void Platform::waitForEvents(int timeoutMs)
{
    std::unique_lock lock(wakeMutex_);
    wakeUp_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return woken_; });
    woken_ = false;
}

void Platform::wake()
{
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeUp_.notify_all();
}

bool Platform::scriptedStopDue() const
{
    if (stop_.afterFrames >= 0 && framesPresented_.load() >= stop_.afterFrames) return true;
    return stop_.afterSeconds >= 0 && milliseconds() >= stop_.afterSeconds * 1000.0;
}

void Platform::deliverScriptedStop(const std::function<void(WindowEvent)>& onEvent)
{
    {
        std::lock_guard lock(stopMutex_);
        if (stopSent_ || !scriptedStopDue()) return;
    }
    onEvent(WindowEvent::EscapePressed);
    {
        std::lock_guard lock(stopMutex_);
        stopSent_ = true;
    }
    stopDelivered_.notify_all();
}

void Platform::holdForScriptedStop()
{
    if (!scriptedStopDue()) return;
    std::unique_lock lock(stopMutex_);
    if (stopSent_) return;
    wake();
    stopDelivered_.wait(lock, [this] { return stopSent_; });
}

const std::uint8_t* Platform::readFrame()
{
    const auto row = static_cast<std::size_t>(config_.width) * 4;
    const std::size_t bytes = row * static_cast<std::size_t>(config_.height);
    bottomUp_.resize(bytes);
    frame_.resize(bytes);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, config_.width, config_.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp_.data());
    for (int y = 0; y < config_.height; ++y)
        std::memcpy(&frame_[static_cast<std::size_t>(y) * row],
                    &bottomUp_[static_cast<std::size_t>(config_.height - 1 - y) * row], row);
    return frame_.data();
}

std::vector<std::uint8_t> Platform::readPixels()
{
    const std::uint8_t* frame = readFrame();
    return {frame, frame + frame_.size()};
}

void printMessage(const std::string& caption, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

#ifndef _WIN32
std::string programFile()
{
    std::error_code code;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::string() : self.string();
}
#endif

}  // namespace platform
