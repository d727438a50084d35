#include "platform/headless/HeadlessPlatform.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <vector>

namespace platform {

namespace {

EGLDisplay openSurfacelessDisplay()
{
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return EGL_NO_DISPLAY;
    return display;
}

// An 8-bit-per-channel RGBA pbuffer config with at least the requested depth,
// so pixels read back are exact bytes.
EGLConfig chooseConfig(EGLDisplay display, int depthBits, GlApi api)
{
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_PBUFFER_BIT,
                             EGL_RENDERABLE_TYPE,
                             api == GlApi::Es3 ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             depthBits,
                             EGL_NONE};
    EGLint count = 0;
    eglChooseConfig(display, wanted, nullptr, 0, &count);
    std::vector<EGLConfig> configs(static_cast<size_t>(count > 0 ? count : 0));
    if (count <= 0 || !eglChooseConfig(display, wanted, configs.data(), count, &count)) return nullptr;
    for (EGLConfig config : configs) {
        EGLint red = 0, green = 0, blue = 0;
        eglGetConfigAttrib(display, config, EGL_RED_SIZE, &red);
        eglGetConfigAttrib(display, config, EGL_GREEN_SIZE, &green);
        eglGetConfigAttrib(display, config, EGL_BLUE_SIZE, &blue);
        if (red == 8 && green == 8 && blue == 8) return config;
    }
    return configs.front();
}

}  // namespace

HeadlessPlatform::HeadlessPlatform(HeadlessOptions options) : Platform(options.captureFps)
{
    setFrameSink(std::move(options.frameSink));
}

HeadlessPlatform::~HeadlessPlatform() { releaseContext(); }

void HeadlessPlatform::deliverEvents(const std::function<void(WindowEvent)>& onEvent)
{
    std::vector<WindowEvent> pending;
    {
        std::lock_guard lock(eventsMutex_);
        pending.swap(events_);
    }
    for (WindowEvent event : pending) onEvent(event);
}

void HeadlessPlatform::injectEvent(WindowEvent event)
{
    {
        std::lock_guard lock(eventsMutex_);
        events_.push_back(event);
    }
    wake();
}

bool HeadlessPlatform::makeContextCurrent(GlApi api)
{
    releaseContext();
    EGLDisplay display = openSurfacelessDisplay();
    if (display == EGL_NO_DISPLAY) return false;
    display_ = display;
    EGLConfig config = chooseConfig(display, windowConfig().colorBits, api);
    if (!config) return false;
    config_ = config;
    const EGLint size[] = {EGL_WIDTH, windowConfig().width, EGL_HEIGHT, windowConfig().height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    if (surface == EGL_NO_SURFACE) return false;
    surface_ = surface;
    eglBindAPI(api == GlApi::Es3 ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
    const EGLint es3[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, api == GlApi::Es3 ? es3 : nullptr);
    if (context == EGL_NO_CONTEXT) return false;
    context_ = context;
    return eglMakeCurrent(display, surface, surface, context) == EGL_TRUE;
}

void HeadlessPlatform::releaseContext()
{
    if (!display_) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    if (surface_) eglDestroySurface(display_, surface_);
    eglReleaseThread();
    context_ = surface_ = config_ = nullptr;
    display_ = nullptr;
}

void HeadlessPlatform::showFrame() { glFinish(); }

void HeadlessPlatform::resizeTo(int width, int height)
{
    if (width > 0 && height > 0)
        resizeTo_ = static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
}

bool HeadlessPlatform::takeDrawableSize(int& width, int& height)
{
    const std::uint64_t size = resizeTo_.exchange(0);
    if (size == 0 || !display_ || !context_) return false;
    width = static_cast<int>(size >> 32);
    height = static_cast<int>(size & 0xFFFFFFFFu);
    const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display_, config_, attributes);
    if (surface == EGL_NO_SURFACE) return false;
    if (eglMakeCurrent(display_, surface, surface, context_) != EGL_TRUE) {
        eglDestroySurface(display_, surface);
        return false;
    }
    eglDestroySurface(display_, surface_);
    surface_ = surface;
    return true;
}

void* HeadlessPlatform::glProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

std::unique_ptr<HeadlessPlatform> createHeadlessPlatform(HeadlessOptions options)
{
    return std::make_unique<HeadlessPlatform>(std::move(options));
}

}  // namespace platform
