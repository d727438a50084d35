// The headless backend's context natively: Mesa's surfaceless EGL platform
// (no display needed), OpenGL or OpenGL ES 3.0, drawing into a pbuffer of
// the window's size.
#include "platform/internal/OffscreenContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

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

class EglOffscreen : public OffscreenContext {
public:
    ~EglOffscreen() override
    {
        if (display_ == EGL_NO_DISPLAY) return;
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        eglReleaseThread();
    }

    bool open(const WindowConfig& window, GlApi api)
    {
        display_ = openSurfacelessDisplay();
        if (display_ == EGL_NO_DISPLAY) return false;
        config_ = chooseConfig(display_, window.colorBits, api);
        if (!config_) return false;
        const EGLint size[] = {EGL_WIDTH, window.width, EGL_HEIGHT, window.height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config_, size);
        if (surface_ == EGL_NO_SURFACE) return false;
        eglBindAPI(api == GlApi::Es3 ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
        const EGLint es3[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config_, EGL_NO_CONTEXT, api == GlApi::Es3 ? es3 : nullptr);
        if (context_ == EGL_NO_CONTEXT) return false;
        return eglMakeCurrent(display_, surface_, surface_, context_) == EGL_TRUE;
    }

    void* procAddress(const char* name) override { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

    // A pbuffer of the new size takes the old one's place.
    bool resize(int width, int height) override
    {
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

private:
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLConfig config_ = nullptr;
    EGLSurface surface_ = EGL_NO_SURFACE;
    EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::make(const WindowConfig& config, GlApi api)
{
    auto context = std::make_unique<EglOffscreen>();
    if (!context->open(config, api)) return nullptr;
    return context;
}

}  // namespace platform
