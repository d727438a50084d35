// The headless backend's context on Windows: a window that is never shown,
// its WGL context (a compatibility one, or OpenGL ES 3.0 through
// WGL_EXT_create_context_es2_profile) and a framebuffer object of the
// window's size with 8-bit RGBA colour and the depth bits asked for, bound
// for drawing and reading, so what is read back never depends on where a
// window would be on a screen.
#include "platform/internal/OffscreenContext.h"

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/wglext.h>
#include <windows.h>

#include <cstring>

namespace platform {

namespace {

constexpr wchar_t kClassName[] = L"SorvanelOffscreen";

void* wglEntry(const char* name)
{
    const auto address = reinterpret_cast<INT_PTR>(wglGetProcAddress(name));
    return address > 3 || address < -1 ? reinterpret_cast<void*>(address) : nullptr;
}

template <typename Fn>
Fn entry(const char* name)
{
    return reinterpret_cast<Fn>(wglEntry(name));
}

class WglOffscreen : public OffscreenContext {
public:
    ~WglOffscreen() override
    {
        if (context_ && wglGetCurrentContext() == context_) {
            auto deleteFramebuffers = entry<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers");
            auto deleteRenderbuffers = entry<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers");
            if (deleteFramebuffers && framebuffer_) deleteFramebuffers(1, &framebuffer_);
            if (deleteRenderbuffers) deleteRenderbuffers(2, renderbuffers_);
        }
        if (context_) {
            wglMakeCurrent(nullptr, nullptr);
            wglDeleteContext(context_);
        }
        if (device_) ReleaseDC(window_, device_);
        if (window_) DestroyWindow(window_);
    }

    bool open(const WindowConfig& config, GlApi api)
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = instance;
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);
        window_ = CreateWindowExW(0, kClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr);
        if (!window_ || !(device_ = GetDC(window_))) return false;
        PIXELFORMATDESCRIPTOR wanted{};
        wanted.nSize = sizeof wanted;
        wanted.nVersion = 1;
        wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        wanted.iPixelType = PFD_TYPE_RGBA;
        wanted.cColorBits = 32;
        wanted.iLayerType = PFD_MAIN_PLANE;
        const int format = ChoosePixelFormat(device_, &wanted);
        if (format == 0 || !SetPixelFormat(device_, format, &wanted)) return false;
        context_ = wglCreateContext(device_);
        if (!context_ || !wglMakeCurrent(device_, context_)) return false;
        if (api == GlApi::Es3 && !becomeEs()) return false;
        return makeFramebuffer(config.width, config.height, config.colorBits);
    }

    void* procAddress(const char* name) override
    {
        if (void* found = wglEntry(name)) return found;
        return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"opengl32.dll"), name));
    }

    // The renderbuffers take the new size; the framebuffer stays bound.
    bool resize(int width, int height) override
    {
        auto bindRenderbuffer = entry<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
        auto storage = entry<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
        if (!bindRenderbuffer || !storage) return false;
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        storage(GL_RENDERBUFFER, depthFormat_, width, height);
        bindRenderbuffer(GL_RENDERBUFFER, 0);
        return glGetError() == GL_NO_ERROR;
    }

private:
    // Replaces the plain context with an OpenGL ES 3.0 one, where the driver
    // offers them.
    bool becomeEs()
    {
        // Asked for whether or not the driver lists WGL_EXT_create_context_es2_profile:
        // Wine makes ES contexts without naming the extension.
        auto create = entry<PFNWGLCREATECONTEXTATTRIBSARBPROC>("wglCreateContextAttribsARB");
        if (!create) return false;
        const int attributes[] = {
            WGL_CONTEXT_MAJOR_VERSION_ARB,   3, WGL_CONTEXT_MINOR_VERSION_ARB, 0, WGL_CONTEXT_PROFILE_MASK_ARB,
            WGL_CONTEXT_ES2_PROFILE_BIT_EXT, 0};
        const HGLRC es = create(device_, nullptr, attributes);
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
        context_ = es;
        return es && wglMakeCurrent(device_, es);
    }

    // Depth as the window would have it: 16 bits at 16-bit colour (as
    // composed, and as the EGL pbuffer natively), 24 above.
    bool makeFramebuffer(int width, int height, int colorBits)
    {
        auto genFramebuffers = entry<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers");
        auto bindFramebuffer = entry<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer");
        auto genRenderbuffers = entry<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers");
        auto bindRenderbuffer = entry<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer");
        auto storage = entry<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage");
        auto attach = entry<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer");
        auto status = entry<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus");
        if (!genFramebuffers || !bindFramebuffer || !genRenderbuffers || !bindRenderbuffer || !storage || !attach ||
            !status)
            return false;
        genRenderbuffers(2, renderbuffers_);
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[0]);
        storage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        bindRenderbuffer(GL_RENDERBUFFER, renderbuffers_[1]);
        depthFormat_ = colorBits <= 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH_COMPONENT24;
        storage(GL_RENDERBUFFER, depthFormat_, width, height);
        bindRenderbuffer(GL_RENDERBUFFER, 0);
        genFramebuffers(1, &framebuffer_);
        bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        attach(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers_[0]);
        attach(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, renderbuffers_[1]);
        glViewport(0, 0, width, height);
        return status(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }

    HWND window_ = nullptr;
    HDC device_ = nullptr;
    HGLRC context_ = nullptr;
    GLuint framebuffer_ = 0;
    GLuint renderbuffers_[2] = {};
    GLenum depthFormat_ = GL_DEPTH_COMPONENT16;
};

}  // namespace

std::unique_ptr<OffscreenContext> OffscreenContext::make(const WindowConfig& config, GlApi api)
{
    auto context = std::make_unique<WglOffscreen>();
    if (!context->open(config, api)) return nullptr;
    return context;
}

}  // namespace platform
