#include "platform/headless/HeadlessPlatform.h"

#include "platform/internal/OffscreenContext.h"

#include <GL/gl.h>

#include <vector>

namespace platform {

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
    context_ = OffscreenContext::make(windowConfig(), api);
    return context_ != nullptr;
}

void HeadlessPlatform::releaseContext() { context_.reset(); }

void HeadlessPlatform::showFrame() { glFinish(); }

void HeadlessPlatform::resizeTo(int width, int height)
{
    if (width > 0 && height > 0)
        resizeTo_ = static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
}

bool HeadlessPlatform::takeDrawableSize(int& width, int& height)
{
    const std::uint64_t size = resizeTo_.exchange(0);
    if (size == 0 || !context_) return false;
    width = static_cast<int>(size >> 32);
    height = static_cast<int>(size & 0xFFFFFFFFu);
    return context_->resize(width, height);
}

void* HeadlessPlatform::glProcAddress(const char* name) { return context_ ? context_->procAddress(name) : nullptr; }

std::unique_ptr<HeadlessPlatform> createHeadlessPlatform(HeadlessOptions options)
{
    return std::make_unique<HeadlessPlatform>(std::move(options));
}

}  // namespace platform
