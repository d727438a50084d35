// Offscreen backend: a GL context that draws into a framebuffer of the
// window's size off the screen (EGL surfaceless on Mesa natively, no display
// needed; a hidden window's WGL context on Windows), with events only as
// injected. Used by `--headless`, capture mode, tools and GL tests.
#pragma once

#include "platform/Platform.h"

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

protected:
    void deliverEvents(const std::function<void(WindowEvent)>& onEvent) override;
    // A pbuffer shows nothing: the frame is finished, as a swap would.
    void showFrame() override;

private:
    std::unique_ptr<OffscreenContext> context_;
    std::mutex eventsMutex_;
    std::vector<WindowEvent> events_;
};

}  // namespace platform
