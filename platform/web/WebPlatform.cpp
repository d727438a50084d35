#include "platform/web/WebPlatform.h"

#include "platform/web/WebBridge.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

namespace {

// In real time the render thread stays at most one frame ahead of what the
// page has put on screen, which paces it to the display like a swap interval
// of one; a page that shows nothing (hidden tab) holds it at most this long.
constexpr auto kShowWaitLimit = std::chrono::milliseconds(250);
constexpr auto kShowPoll = std::chrono::milliseconds(1);

std::unique_ptr<MillisecondCounter> counterFor(const WebOptions& options)
{
    return std::make_unique<MillisecondCounter>(
        options.captureFps > 0 ? MillisecondCounter::virtualClock(options.captureFps) : MillisecondCounter());
}

class WebPlatform : public Platform {
public:
    explicit WebPlatform(WebOptions options) : Platform(counterFor(options)), options_(std::move(options)) {}
    ~WebPlatform() override { releaseContext(); }

    bool createWindow(const WindowConfig& config) override
    {
        config_ = config;
        return true;
    }
    void releaseWindow() override {}

    void pumpEvents(const std::function<void(WindowEvent)>& onEvent) override
    {
        if (web::takeEscapePress()) onEvent(WindowEvent::EscapePressed);
        if (stopSent_ || !scriptedStopDue()) return;
        onEvent(WindowEvent::EscapePressed);
        std::lock_guard lock(stopMutex_);
        stopSent_ = true;
        stopDelivered_.notify_all();
    }

    // WebGL 2 is OpenGL ES 3.0: a browser has no compatibility context.
    bool makeContextCurrent(GlApi api) override
    {
        return api == GlApi::Es3 && web::makeFrameContext(config_.width, config_.height);
    }
    void releaseContext() override { web::releaseFrameContext(); }
    void showWindow() override {}

    void swapBuffers() override
    {
        if (web::captureRequested(framesPresented())) captureFrame();
        web::presentFrame(framesPresented());
        if (options_.framePresented) options_.framePresented();
        countPresentedFrame();
        // A scripted stop ends the run after exactly the frame it names.
        if (scriptedStopDue()) {
            std::unique_lock lock(stopMutex_);
            stopDelivered_.wait(lock, [this] { return stopSent_; });
            return;
        }
        if (!counter().isVirtual()) waitForPage();
    }

    // The page's size changed: the render thread's canvas takes it, and the
    // engine fits the show to it from the next frame on.
    bool drawableResized(int& width, int& height) override
    {
        if (!web::takeRequestedSize(width, height)) return false;
        if (width == config_.width && height == config_.height) return false;
        web::resizeFrameCanvas(width, height);
        config_.width = width;
        config_.height = height;
        return true;
    }

    void* glProcAddress(const char*) override { return nullptr; }
    // The page is the display: its full screen is the page's to choose.
    bool readDisplayMode() override { return true; }
    bool switchDisplayMode(int, int, int) override { return true; }
    void restoreDisplayMode() override {}

    void messageBox(const std::string& caption, const std::string& text) override
    {
        printMessage(caption, text);
        web::showMessage(caption, text);
    }

private:
    void waitForPage() const
    {
        const auto deadline = std::chrono::steady_clock::now() + kShowWaitLimit;
        while (web::framesShown() + 1 < framesPresented() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kShowPoll);
    }

    void captureFrame() const
    {
        const auto row = static_cast<std::size_t>(config_.width) * 4;
        std::vector<std::uint8_t> bottomUp(row * static_cast<std::size_t>(config_.height));
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, config_.width, config_.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
        std::vector<std::uint8_t> topDown(bottomUp.size());
        for (int y = 0; y < config_.height; ++y)
            std::memcpy(&topDown[static_cast<std::size_t>(y) * row],
                        &bottomUp[static_cast<std::size_t>(config_.height - 1 - y) * row], row);
        web::postCapturedFrame(framesPresented(), topDown.data(), config_.width, config_.height);
    }

    WebOptions options_;
    WindowConfig config_;
    std::mutex stopMutex_;
    std::condition_variable stopDelivered_;
    bool stopSent_ = false;
};

}  // namespace

std::unique_ptr<Platform> createWebPlatform(WebOptions options)
{
    return std::make_unique<WebPlatform>(std::move(options));
}

}  // namespace platform
