// Windows backend: a Win32 window of class and title "Sorvanel" whose
// messages the main thread pumps, a WGL context made current on the render
// thread and swapped there, the full-screen mode switch through
// ChangeDisplaySettings, and modal error boxes. Window operations the render
// thread asks for (show, display mode) are handed to the main thread and run
// by its pump, which sleeps in MsgWaitForMultipleObjects until a message or
// a wake-up arrives.
#include "platform/Platform.h"

#include <GL/gl.h>
#include <GL/wglext.h>
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr wchar_t kClassName[] = L"Sorvanel";
constexpr DWORD kWindowedStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kFullScreenStyle = WS_POPUP;

std::wstring wide(const std::string& text)
{
    if (text.empty()) return {};
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), length);
    return out;
}

// wglGetProcAddress answers failure with null or with 1, 2, 3 or -1.
void* wglEntry(const char* name)
{
    const auto address = reinterpret_cast<INT_PTR>(wglGetProcAddress(name));
    return address > 3 || address < -1 ? reinterpret_cast<void*>(address) : nullptr;
}

class Win32Platform : public Platform {
public:
    Win32Platform() : wakeEvent_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~Win32Platform() override
    {
        releaseWindow();
        if (wakeEvent_) CloseHandle(wakeEvent_);
    }

    bool openWindow(const WindowConfig& config) override
    {
        const HINSTANCE instance = GetModuleHandleW(nullptr);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = &Win32Platform::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = kClassName;
        RegisterClassExW(&windowClass);  // fails harmlessly when registered already

        const bool covering = config.desktopFullscreen;
        const bool windowed = !covering;
        DWORD style = windowed ? kWindowedStyle : kFullScreenStyle;
        RECT frame{0, 0, config.width, config.height};
        AdjustWindowRect(&frame, style, FALSE);
        const int x = windowed ? CW_USEDEFAULT : 0, y = windowed ? CW_USEDEFAULT : 0;
        window_ = CreateWindowExW(covering ? WS_EX_TOPMOST : 0, kClassName, wide(config.title).c_str(), style, x, y,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, this);
        return window_ != nullptr;
    }

    bool desktopSize(int& width, int& height) override
    {
        width = GetSystemMetrics(SM_CXSCREEN);
        height = GetSystemMetrics(SM_CYSCREEN);
        return width > 0 && height > 0;
    }

    void releaseWindow() override
    {
        if (window_) DestroyWindow(window_);
        window_ = nullptr;
    }

    void deliverEvents(const std::function<void(WindowEvent)>& onEvent) override
    {
        runMainThreadTasks();
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        std::vector<WindowEvent> events;
        events.swap(events_);
        for (WindowEvent event : events) onEvent(event);
        runMainThreadTasks();
    }

    void waitForEvents(int timeoutMs) override
    {
        if (!events_.empty()) return;
        MsgWaitForMultipleObjectsEx(1, &wakeEvent_, timeoutMs < 0 ? INFINITE : DWORD(timeoutMs), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
    }

    void wake() override { SetEvent(wakeEvent_); }

    bool makeContextCurrent(GlApi api) override
    {
        releaseContext();
        if (!device_ && !choosePixelFormat()) return false;
        context_ = api == GlApi::Es3 ? createEsContext() : wglCreateContext(device_);
        if (!context_ || !wglMakeCurrent(device_, context_)) return false;
        // Vsync where the driver offers it.
        if (auto swapInterval = reinterpret_cast<PFNWGLSWAPINTERVALEXTPROC>(wglEntry("wglSwapIntervalEXT")))
            swapInterval(1);
        return true;
    }

    void releaseContext() override
    {
        if (!context_) return;
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(context_);
        context_ = nullptr;
    }

    void showWindow() override
    {
        onMainThread([this] {
            ShowWindow(window_, SW_SHOW);
            SetForegroundWindow(window_);
            return true;
        });
    }

    void showFrame() override { SwapBuffers(device_); }

    void* glProcAddress(const char* name) override
    {
        if (void* entry = wglEntry(name)) return entry;
        // The GL 1.1 functions are opengl32's own exports.
        return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"opengl32.dll"), name));
    }

    // The mode to come back to is the one in the registry, which
    // ChangeDisplaySettings(nullptr, 0) restores: only whether the current
    // mode can be read matters here.
    bool readDisplayMode() override
    {
        DEVMODEW current{};
        current.dmSize = sizeof current;
        return EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current) != 0;
    }

    bool switchDisplayMode(int width, int height, int bitsPerPixel) override
    {
        return onMainThread([=, this] {
            DEVMODEW mode{};
            mode.dmSize = sizeof mode;
            mode.dmPelsWidth = DWORD(width);
            mode.dmPelsHeight = DWORD(height);
            mode.dmBitsPerPel = DWORD(bitsPerPixel);
            mode.dmFields = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL;
            if (ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL) return false;
            switched_ = true;
            SetWindowLongPtrW(window_, GWL_STYLE, LONG_PTR(kFullScreenStyle | WS_VISIBLE));
            SetWindowPos(window_, HWND_TOPMOST, 0, 0, width, height, SWP_FRAMECHANGED | SWP_SHOWWINDOW);
            return true;
        });
    }

    void restoreDisplayMode() override
    {
        // Any thread: a stop by Ctrl+C that is not served in time restores
        // from the console's own thread.
        if (!switched_.exchange(false)) return;
        ChangeDisplaySettingsW(nullptr, 0);
    }

    void showMessageBox(const std::string& caption, const std::string& text) override
    {
        MessageBoxW(window_, wide(text).c_str(), wide(caption).c_str(), MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_NCCREATE) {
            auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (self) {
            switch (message) {
            case WM_KEYDOWN:
                if (wParam == VK_ESCAPE) self->events_.push_back(WindowEvent::EscapePressed);
                return 0;
            case WM_CLOSE:  // the close box, Alt+F4: the show ends, then the window goes
                self->events_.push_back(WindowEvent::CloseRequested);
                return 0;
            case WM_SETCURSOR:
                if (LOWORD(lParam) == HTCLIENT && self->windowConfig().hideCursor) {
                    SetCursor(nullptr);
                    return TRUE;
                }
                break;
            case WM_ERASEBKGND:  // GL draws every pixel
                return 1;
            default: break;
            }
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    // Render thread: the window's pixel format, once for its life. Colour
    // and depth bits as asked (16 as composed); the driver picks the nearest.
    bool choosePixelFormat()
    {
        device_ = GetDC(window_);
        if (!device_) return false;
        PIXELFORMATDESCRIPTOR wanted{};
        wanted.nSize = sizeof wanted;
        wanted.nVersion = 1;
        wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        wanted.iPixelType = PFD_TYPE_RGBA;
        wanted.cColorBits = BYTE(windowConfig().colorBits);
        wanted.cDepthBits = BYTE(windowConfig().colorBits);
        wanted.iLayerType = PFD_MAIN_PLANE;
        const int format = ChoosePixelFormat(device_, &wanted);
        return format != 0 && SetPixelFormat(device_, format, &wanted);
    }

    // An OpenGL ES 3.0 context through wglCreateContextAttribsARB's ES
    // profile, asked for through a plain context made for the purpose; null
    // where the driver offers none.
    HGLRC createEsContext()
    {
        const HGLRC plain = wglCreateContext(device_);
        if (!plain || !wglMakeCurrent(device_, plain)) {
            if (plain) wglDeleteContext(plain);
            return nullptr;
        }
        // Asked for whether or not the driver lists the ES profile extension:
        // Wine makes ES contexts without naming it.
        auto create = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(wglEntry("wglCreateContextAttribsARB"));
        HGLRC es = nullptr;
        if (create) {
            const int attributes[] = {
                WGL_CONTEXT_MAJOR_VERSION_ARB,   3, WGL_CONTEXT_MINOR_VERSION_ARB, 0, WGL_CONTEXT_PROFILE_MASK_ARB,
                WGL_CONTEXT_ES2_PROFILE_BIT_EXT, 0};
            es = create(device_, nullptr, attributes);
        }
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(plain);
        return es;
    }

    // Runs fn on the main thread at its next event pump and waits for it.
    bool onMainThread(std::function<bool()> fn)
    {
        std::packaged_task<bool()> task(std::move(fn));
        std::future<bool> done = task.get_future();
        {
            std::lock_guard lock(tasksMutex_);
            tasks_.push_back(std::move(task));
        }
        wake();
        return done.get();
    }

    void runMainThreadTasks()
    {
        std::deque<std::packaged_task<bool()>> pending;
        {
            std::lock_guard lock(tasksMutex_);
            pending.swap(tasks_);
        }
        for (auto& task : pending) task();
    }

    HWND window_ = nullptr;
    HDC device_ = nullptr;
    HGLRC context_ = nullptr;
    HANDLE wakeEvent_ = nullptr;
    std::atomic<bool> switched_{false};
    std::vector<WindowEvent> events_;  // main thread only: the window procedure runs there
    std::mutex tasksMutex_;
    std::deque<std::packaged_task<bool()>> tasks_;
};

}  // namespace

std::unique_ptr<Platform> createDesktopPlatform(std::string& /*error*/) { return std::make_unique<Win32Platform>(); }

std::string programFile()
{
    std::wstring path(MAX_PATH, L'\0');
    while (true) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0) return {};
        if (length < path.size()) {
            path.resize(length);
            return std::filesystem::path(path).string();
        }
        path.resize(path.size() * 2);
    }
}

void useParentConsole()
{
    if (GetFileType(GetStdHandle(STD_ERROR_HANDLE)) != FILE_TYPE_UNKNOWN) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

}  // namespace platform
