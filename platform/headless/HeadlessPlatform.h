// Offscreen backend: a GL context that draws into a framebuffer of the
// window's size off the screen (EGL surfaceless on Mesa natively, no display
// needed; a hidden window's WGL context on Windows), with events only as
// injected. Used by `--headless`, capture mode, tools and GL tests.
#pragma once

#include "platform/Platform.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

class OffscreenContext;

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(HeadlessOptions options);
    ~HeadlessPlatform() override;

    bool makeContextCurrent(GlApi api) override;
    void releaseContext() override;
    void* glProcAddress(const char* name) override;

    // Queues an event as if the user had caused it (tests).
    void injectEvent(WindowEvent event);
    // Gives the offscreen surface a new size after the next frame, as a
    // resized window would (tests).
    void resizeTo(int width, int height);

protected:
    void deliverEvents(const std::function<void(WindowEvent)>& onEvent) override;
    // An offscreen framebuffer shows nothing: the frame is finished, as a
    // swap would.
    void showFrame() override;
    // The offscreen framebuffer takes the new size under the same context.
    bool takeDrawableSize(int& width, int& height) override;

private:
    std::unique_ptr<OffscreenContext> context_;
    std::atomic<std::uint64_t> resizeTo_{0};  // width in the high half; 0 once taken
    std::mutex eventsMutex_;
    std::vector<WindowEvent> events_;
};

}  // namespace platform
