#include "platform/web/WebBridge.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5_webgl.h>

#include <array>

extern "C" {
// WebBridge.js
int sorvanel_web_create_context(int width, int height, unsigned token);
void sorvanel_web_destroy_context(int handle);
void sorvanel_web_present(double frame);
void sorvanel_web_resize_canvas(int width, int height);
void sorvanel_web_post_capture(double frame, const std::uint8_t* rgba, int width, int height);
void sorvanel_web_message(const char* caption, const char* text);
void sorvanel_web_attach_audio(const std::int16_t* ring, int frames, std::atomic<std::int32_t>* indices);
void sorvanel_web_detach_audio();
}

namespace platform::web {

namespace {

constexpr std::size_t kMaxCaptures = 64;

std::atomic<bool> escapePressed{false};
// The size the page last asked for, width in the high half; 0 once taken.
std::atomic<std::uint64_t> requestedSize{0};
std::atomic<long long> shown{0};
std::atomic<bool> heard{true};
std::atomic<unsigned> pageToken{0};
std::array<std::atomic<long long>, kMaxCaptures> captures;
std::atomic<std::size_t> captureCount{0};
EMSCRIPTEN_WEBGL_CONTEXT_HANDLE frameContext = 0;

}  // namespace

bool makeFrameContext(int width, int height)
{
    frameContext = sorvanel_web_create_context(width, height, pageToken.load());
    return frameContext != 0 && emscripten_webgl_make_context_current(frameContext) == EMSCRIPTEN_RESULT_SUCCESS;
}

void releaseFrameContext()
{
    if (frameContext == 0) return;
    emscripten_webgl_make_context_current(0);
    sorvanel_web_destroy_context(static_cast<int>(frameContext));
    frameContext = 0;
}

void presentFrame(long long frame) { sorvanel_web_present(static_cast<double>(frame)); }

void resizeFrameCanvas(int width, int height) { sorvanel_web_resize_canvas(width, height); }

bool takeRequestedSize(int& width, int& height)
{
    const std::uint64_t size = requestedSize.exchange(0);
    if (size == 0) return false;
    width = static_cast<int>(size >> 32);
    height = static_cast<int>(size & 0xFFFFFFFFu);
    return true;
}

void postCapturedFrame(long long frame, const std::uint8_t* rgba, int width, int height)
{
    sorvanel_web_post_capture(static_cast<double>(frame), rgba, width, height);
}

void showMessage(const std::string& caption, const std::string& text)
{
    sorvanel_web_message(caption.c_str(), text.c_str());
}

void attachAudioRing(const std::int16_t* ring, std::size_t frames, std::atomic<std::int32_t>* indices)
{
    sorvanel_web_attach_audio(ring, static_cast<int>(frames), indices);
}

void detachAudioRing() { sorvanel_web_detach_audio(); }

bool takeEscapePress() { return escapePressed.exchange(false); }

bool captureRequested(long long frame)
{
    const std::size_t count = std::min(captureCount.load(), kMaxCaptures);
    for (std::size_t i = 0; i < count; ++i)
        if (captures[i].load() == frame) return true;
    return false;
}

long long framesShown() { return shown.load(); }

bool soundHeard() { return heard.load(); }

}  // namespace platform::web

// Called by the page.
extern "C" {

EMSCRIPTEN_KEEPALIVE void sorvanel_web_press_escape() { platform::web::escapePressed = true; }

EMSCRIPTEN_KEEPALIVE void sorvanel_web_frame_shown() { platform::web::shown.fetch_add(1); }

// The page's size in device pixels changed: the show draws at the new size
// from its next frame on.
EMSCRIPTEN_KEEPALIVE void sorvanel_web_resize(int width, int height)
{
    if (width <= 0 || height <= 0) return;
    platform::web::requestedSize = static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
}

// The page has no sound output: the show's sound goes nowhere.
EMSCRIPTEN_KEEPALIVE void sorvanel_web_sound_unheard() { platform::web::heard = false; }

// Names the channel the frames go to, so that two pages of the show never see
// each other's frames.
EMSCRIPTEN_KEEPALIVE void sorvanel_web_set_token(unsigned token) { platform::web::pageToken = token; }

// Test mode: asks for a copy of the frame with this number (0 is the first).
EMSCRIPTEN_KEEPALIVE void sorvanel_web_request_capture(double frame)
{
    using namespace platform::web;
    const std::size_t slot = captureCount.load();
    if (slot >= kMaxCaptures) return;
    captures[slot] = static_cast<long long>(frame);
    captureCount = slot + 1;
}
}
