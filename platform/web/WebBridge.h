// What the web backend and the page say to each other. The program calls the
// page through the functions of WebBridge.js; the page calls the program
// through the sorvanel_web_* functions WebBridge.cpp exports. Used by the
// web platform and the web audio device only.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::web {

// Render thread: a WebGL 2 context of its own, current on this thread; false
// when the browser gives none.
bool makeFrameContext(int width, int height);
void releaseFrameContext();
// Hands the frame just drawn, numbered from 0, to the page's canvas.
void presentFrame(long long frame);
// Gives the render thread's canvas, and so the frames drawn next, a new size.
void resizeFrameCanvas(int width, int height);
// Hands a copy of a frame (RGBA rows, top row first) to the page's test mode.
void postCapturedFrame(long long frame, const std::uint8_t* rgba, int width, int height);

// Any thread: shows the message on the page.
void showMessage(const std::string& caption, const std::string& text);

// The sound ring the page's worklet plays: `frames` stereo frames and four
// shared counters (frames read, frames written, gaps).
void attachAudioRing(const std::int16_t* ring, std::size_t frames, std::atomic<std::int32_t>* indices);
void detachAudioRing();

// What the page asked for.
bool takeEscapePress();
// The size the page asked the show to draw at since the last call, if any.
bool takeRequestedSize(int& width, int& height);
bool captureRequested(long long frame);
long long framesShown();
// False when the page plays no sound (no audio context, or a test run
// without it): nobody takes the ring, so sound pulled for a frame is dropped.
bool soundHeard();

}  // namespace platform::web
