// The GL context the headless backend draws in, current on the thread that
// made it, with a framebuffer of the window's size that stays off the
// screen: EGL surfaceless on Mesa natively (headless/EglOffscreen.cpp), a
// hidden window's WGL context drawing into a framebuffer object on Windows
// (win32/WglOffscreen.cpp). HeadlessPlatform owns one while its context is
// current.
#pragma once

#include "platform/Platform.h"

#include <memory>

namespace platform {

class OffscreenContext {
public:
    // Made current on the calling thread; null when no context of that
    // kind can be had.
    static std::unique_ptr<OffscreenContext> make(const WindowConfig& config, GlApi api);
    virtual ~OffscreenContext() = default;
    virtual void* procAddress(const char* name) = 0;
    // A framebuffer of the new size in place of the old, under the same
    // context; false, keeping the old one, when it cannot be had.
    virtual bool resize(int width, int height) = 0;
};

}  // namespace platform
