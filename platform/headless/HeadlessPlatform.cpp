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

void* HeadlessPlatform::glProcAddress(const char* name) { return context_ ? context_->procAddress(name) : nullptr; }

std::unique_ptr<HeadlessPlatform> createHeadlessPlatform(HeadlessOptions options)
{
    return std::make_unique<HeadlessPlatform>(std::move(options));
}

}  // namespace platform
