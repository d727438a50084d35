#include "platform/web/WebPlatform.h"

#include "platform/web/WebBridge.h"

#include <chrono>
#include <thread>

namespace platform {

namespace {

// In real time the render thread stays at most one frame ahead of what the
// page has put on screen, which paces it to the display like a swap interval
// of one; a page that shows nothing (hidden tab) holds it at most this long.
constexpr auto kShowWaitLimit = std::chrono::milliseconds(250);
constexpr auto kShowPoll = std::chrono::milliseconds(1);

class WebPlatform : public Platform {
public:
    explicit WebPlatform(int captureFps) : Platform(captureFps) {}
    ~WebPlatform() override { releaseContext(); }

    // WebGL 2 is OpenGL ES 3.0: a browser has no compatibility context.
    bool makeContextCurrent(GlApi api) override
    {
        return api == GlApi::Es3 && web::makeFrameContext(width(), height());
    }
    void releaseContext() override { web::releaseFrameContext(); }
    void* glProcAddress(const char*) override { return nullptr; }

protected:
    void deliverEvents(const std::function<void(WindowEvent)>& onEvent) override
    {
        if (web::takeEscapePress()) onEvent(WindowEvent::EscapePressed);
    }

    // The page's test mode asks for some frames as copies; in real time the
    // render thread then waits for the page to keep up.
    void showFrame() override
    {
        const long long frame = framesPresented();
        if (web::captureRequested(frame)) web::postCapturedFrame(frame, readFrame(), width(), height());
        web::presentFrame(frame);
        if (!counter().isVirtual()) waitForPage(frame);
    }

    // The page's size changed: the render thread's canvas takes it, and the
    // engine fits the show to it from the next frame on.
    bool takeDrawableSize(int& width, int& height) override
    {
        if (!web::takeRequestedSize(width, height)) return false;
        web::resizeFrameCanvas(width, height);
        return true;
    }

    void showMessageBox(const std::string& caption, const std::string& text) override
    {
        web::showMessage(caption, text);
    }

private:
    // Until the page has shown every frame before `frame`.
    static void waitForPage(long long frame)
    {
        const auto deadline = std::chrono::steady_clock::now() + kShowWaitLimit;
        while (web::framesShown() < frame && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(kShowPoll);
    }
};

}  // namespace

std::unique_ptr<Platform> createWebPlatform(int captureFps) { return std::make_unique<WebPlatform>(captureFps); }

}  // namespace platform
