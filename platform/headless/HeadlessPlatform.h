// Offscreen backend: an OpenGL compatibility context on Mesa's surfaceless EGL
// platform (software rasteriser, no display needed), rendering into a pbuffer
// of the window's size. Used by `--headless`, capture mode, tools and GL tests.
#pragma once

#include "platform/Platform.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace platform {

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(HeadlessOptions options);
    ~HeadlessPlatform() override;

    bool createWindow(const WindowConfig& config) override;
    void releaseWindow() override {}
    void pumpEvents(const std::function<void(WindowEvent)>& onEvent) override;

    bool makeContextCurrent(GlApi api) override;
    void releaseContext() override;
    void showWindow() override {}
    void swapBuffers() override;
    void* glProcAddress(const char* name) override;
    // There is no display mode to change offscreen: the switch succeeds.
    bool readDisplayMode() override { return true; }
    bool switchDisplayMode(int, int, int) override { return true; }
    void restoreDisplayMode() override {}

    void messageBox(const std::string& caption, const std::string& text) override;

    // Queues an event as if the user had caused it (tests, scripted stops).
    void injectEvent(WindowEvent event);
    // The framebuffer's pixels as RGBA, top row first.
    std::vector<std::uint8_t> readPixels();
    int width() const { return config_.width; }
    int height() const { return config_.height; }

private:
    // Reads the framebuffer into frame_ (top row first) through buffers kept
    // from frame to frame: a 1080p frame is 8 MB, and fresh zeroed buffers
    // each frame cost more page faults and fills than the read itself.
    const std::uint8_t* readFrame();

    HeadlessOptions options_;
    WindowConfig config_;
    void* display_ = nullptr;
    void* surface_ = nullptr;
    void* context_ = nullptr;
    std::mutex eventsMutex_;
    std::vector<WindowEvent> events_;
    std::mutex stopMutex_;
    std::condition_variable stopDelivered_;
    bool stopSent_ = false;
    std::vector<std::uint8_t> bottomUp_;
    std::vector<std::uint8_t> frame_;
};

}  // namespace platform
