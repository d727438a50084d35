// Desktop backend on SDL2. SDL keeps the current GL context per thread and
// pumps events only on the thread that initialised video, so: the window and
// the GL context are created on the main thread and the context released
// there; the render thread makes it current, swaps and sets the swap interval;
// window operations the render thread asks for (show, display mode) are
// handed to the main thread and run by its event pump.
#include "platform/Platform.h"

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <optional>
#include <utility>

namespace platform {

namespace {

// glvnd loads the GLX vendor library (libGLX_mesa, ...) for the display and
// the vendor loads its DRI driver; both are unloaded when SDL closes the
// display at exit. Marking them never-unload keeps the driver's
// process-lifetime allocations inside mapped libraries, where leak checkers
// can see they are still referenced, and spares tearing down a driver that
// may still have threads of its own.
void pinGlDriverLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            if (name && (std::strstr(name, "libGLX_") || std::strstr(name, "_dri.so"))) {
                if (void* handle = dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(handle);
            }
            return 0;
        },
        nullptr);
}

class SdlPlatform : public Platform {
public:
    SdlPlatform() = default;
    ~SdlPlatform() override
    {
        releaseWindow();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool openWindow(const WindowConfig& config) override
    {
        const int colour = config.colorBits;
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, colour >= 24 ? 8 : 5);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, colour >= 24 ? 8 : 6);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, colour >= 24 ? 8 : 5);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, colour);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Desktop full screen covers the display without changing its mode.
        const Uint32 desktop = config.desktopFullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS : 0;
        const Uint32 resizable = config.resizable ? SDL_WINDOW_RESIZABLE : 0;
        window_ = SDL_CreateWindow(config.title.c_str(), 0, 0, config.width, config.height,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | desktop | resizable);
        if (!window_) return false;
        createContext(GlApi::Compatibility);
        return true;
    }

    bool desktopSize(int& width, int& height) override
    {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
        width = mode.w;
        height = mode.h;
        return true;
    }

    void releaseWindow() override
    {
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    void deliverEvents(const std::function<void(WindowEvent)>& onEvent) override
    {
        // Taken first: a close request pumps again while it waits for the render thread.
        if (const std::optional<SDL_Event> waited = std::exchange(waited_, std::nullopt)) deliver(*waited, onEvent);
        SDL_Event event;
        while (SDL_PollEvent(&event)) deliver(event, onEvent);
    }

    // The event that ends the wait is kept for the next pump.
    void waitForEvents(int timeoutMs) override
    {
        if (waited_) return;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, timeoutMs) == 1) waited_ = event;
    }

    // A wake-up event in SDL's queue ends the main thread's wait; SDL
    // queues are safe to push to from any thread.
    void wake() override
    {
        if (wakeEvent_ == kNoEventType) return;  // SDL had no event type left: the wait's bound holds
        SDL_Event event{};
        event.type = wakeEvent_;
        SDL_PushEvent(&event);
    }

    bool makeContextCurrent(GlApi api) override
    {
        if (api != contextApi_) {
            releaseContext();
            onMainThread([this, api] { return createContext(api); });
        }
        if (!context_ || SDL_GL_MakeCurrent(window_, context_) != 0) return false;
        // Vsync where the driver offers it; adaptive first, then plain.
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
        return true;
    }

    void releaseContext() override
    {
        if (window_) SDL_GL_MakeCurrent(window_, nullptr);
    }

    void showWindow() override
    {
        onMainThread([this] {
            SDL_ShowWindow(window_);
            SDL_RaiseWindow(window_);
            SDL_ShowCursor(windowConfig().hideCursor ? SDL_DISABLE : SDL_ENABLE);
            return true;
        });
    }

    void showFrame() override { SDL_GL_SwapWindow(window_); }

    bool takeDrawableSize(int& width, int& height) override
    {
        const std::uint64_t size = resizedTo_.exchange(0);
        if (size == 0) return false;
        width = static_cast<int>(size >> 32);
        height = static_cast<int>(size & 0xFFFFFFFFu);
        return true;
    }

    void* glProcAddress(const char* name) override { return SDL_GL_GetProcAddress(name); }

    bool readDisplayMode() override
    {
        return onMainThread([this] {
            const int display = SDL_GetWindowDisplayIndex(window_);
            return display >= 0 && SDL_GetDesktopDisplayMode(display, &savedMode_) == 0;
        });
    }

    bool switchDisplayMode(int width, int height, int bitsPerPixel) override
    {
        return onMainThread([=, this] {
            SDL_DisplayMode wanted = savedMode_;
            wanted.w = width;
            wanted.h = height;
            wanted.format = bitsPerPixel <= 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
            SDL_DisplayMode closest;
            const int display = SDL_GetWindowDisplayIndex(window_);
            if (display < 0 || !SDL_GetClosestDisplayMode(display, &wanted, &closest)) return false;
            // A larger mode would show the picture in a patch of the screen:
            // only the exact size will do. The colour depth is whatever the
            // display offers at that size.
            if (closest.w != width || closest.h != height) return false;
            if (SDL_SetWindowDisplayMode(window_, &closest) != 0) return false;
            SDL_SetWindowBordered(window_, SDL_FALSE);
            return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
        });
    }

    void restoreDisplayMode() override
    {
        onMainThread([this] {
            // Leaving full screen puts the desktop mode back.
            SDL_SetWindowFullscreen(window_, 0);
            SDL_ShowCursor(SDL_ENABLE);
            return true;
        });
    }

    void showMessageBox(const std::string& caption, const std::string& text) override
    {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_);
    }

private:
    void deliver(const SDL_Event& event, const std::function<void(WindowEvent)>& onEvent)
    {
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) {
            onEvent(WindowEvent::EscapePressed);
        } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            // In pixels, which a high-density display counts apart from its window size.
            int width = 0;
            int height = 0;
            SDL_GL_GetDrawableSize(window_, &width, &height);
            if (width > 0 && height > 0)
                resizedTo_ = static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
        } else if (event.type == SDL_QUIT ||
                   (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
            onEvent(WindowEvent::CloseRequested);
        }
    }

    // Main thread: makes the window's context of the kind asked for, in
    // place of the one it had, and leaves it current on no thread.
    bool createContext(GlApi api)
    {
        if (context_) SDL_GL_DeleteContext(context_);
        const bool es = api == GlApi::Es3;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, es ? 3 : 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 1);  // 2.1: SDL's own default
        context_ = SDL_GL_CreateContext(window_);
        contextApi_ = api;
        if (!context_) return false;
        pinGlDriverLibraries();
        SDL_GL_MakeCurrent(window_, nullptr);
        return true;
    }

    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    GlApi contextApi_ = GlApi::Compatibility;
    SDL_DisplayMode savedMode_{};
    std::atomic<std::uint64_t> resizedTo_{0};  // drawable size, width in the high half; 0 once taken
    std::optional<SDL_Event> waited_;
    static constexpr Uint32 kNoEventType = static_cast<Uint32>(-1);
    const Uint32 wakeEvent_ = SDL_RegisterEvents(1);
};

}  // namespace

std::unique_ptr<Platform> createDesktopPlatform(std::string& error)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; unless the
    // user chose one on purpose, that is no desktop to play on.
    const std::string driver = SDL_GetCurrentVideoDriver();
    const bool chosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!chosen && (driver == "offscreen" || driver == "dummy")) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        error = "no X11 or Wayland display is set";
        return nullptr;
    }
    return std::make_unique<SdlPlatform>();
}

}  // namespace platform
