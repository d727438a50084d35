// Offscreen backend: an OpenGL compatibility context on Mesa's surfaceless EGL
// platform (software rasteriser, no display needed), rendering into a pbuffer
// of the window's size. Used by `--headless`, capture mode, tools and GL tests.
#pragma once

#include "platform/Platform.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace platform {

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
    // A pbuffer shows nothing: the frame is finished, as a swap would.
    void showFrame() override;
    // A pbuffer of the new size takes the old one's place under the same context.
    bool takeDrawableSize(int& width, int& height) override;

private:
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    void* config_ = nullptr;
    std::atomic<std::uint64_t> resizeTo_{0};  // width in the high half; 0 once taken
    std::mutex eventsMutex_;
    std::vector<WindowEvent> events_;
};

}  // namespace platform
