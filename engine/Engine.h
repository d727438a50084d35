// The single engine object: settings, the platform (window, GL context),
// the frame clock, the 64 texture slots and the status word shared by the
// window and render threads. The program entry creates it; every subsystem
// reaches it through Engine::current() on the render thread.
#pragma once

#include "engine/FrameClock.h"
#include "engine/ViewportBand.h"
#include "gl/Gl.h"
#include "platform/Platform.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace engine {

// Which GL answers the show's calls: the driver's fixed-function GL, or ours
// over OpenGL ES 3 when the driver has none (the default); only the
// driver's; only ours.
enum class GlChoice { DriverOrOurs, Driver, Ours };

struct EngineSettings {
    std::int32_t width;
    std::int32_t height;
    std::int32_t colorBits;
    std::int32_t sampleRate;
    bool sound16Bit;
    bool soundStereo;
    bool bilinearFiltering;
    bool mipMapping;
    bool fullscreen;
    // Full screen at the desktop's own resolution in a borderless window,
    // with no display mode switch; width and height are the desktop's.
    bool desktopFullscreen;
    GlChoice gl;
};

void defaultSettings(EngineSettings& settings);

// Reads the --gl switch's value: "es" for ours, "compat" for the driver's.
bool glChoiceFromName(const std::string& name, GlChoice& choice);

// Written by the window side (Escape, close) and the render side (done);
// any non-zero value asks the demo to stop.
using StatusFlags = std::atomic<std::uint32_t>;
enum StatusBit : std::uint32_t {
    EscapePressed = 1,
    RenderThreadDone = 2,
    CloseRequested = 4,
};

using RenderCallback = std::function<int(StatusFlags* status)>;

// How the render thread ended: the callback ran, or it never started because
// no usable OpenGL context could be had, or the full-screen mode could not be
// set. Every failure has shown its message.
enum RenderThreadResult : int {
    RenderCompleted = 0,
    RenderNoContext = 1,
    RenderNoFullscreen = 2,
};

// The buffers Engine::clear empties; the values are the clear modes of the
// frame loop's protocol, and a value outside them clears nothing.
enum class ClearMode : int {
    Color = 1,
    Depth = 2,
    ColorAndDepth = 3,
};

class Engine {
public:
    static constexpr int kTextureSlots = 64;
    static constexpr int kMaxNameLength = 255;

    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine created last, or null.
    static Engine* current();

    // Chooses the backend before createWindow; the frame clock then reads the
    // platform's millisecond counter.
    void setPlatform(std::unique_ptr<platform::Platform> platform);
    platform::Platform* platform() const { return platform_.get(); }

    int createWindow(const std::string& name, const EngineSettings& settings);
    int run(RenderCallback callback);

    void clear(ClearMode mode);
    // Swaps, and when the window has changed its size fits the band to the
    // new size: the frames after it are drawn at that size.
    void present();

    // Lowest free slot, or -1 when all 64 are in use.
    int acquireTextureSlot();
    void releaseTextureSlot(int slot);
    GLuint textureName(int slot) const;
    bool textureSlotUsed(int slot) const;

    void messageBox(const std::string& caption, const std::string& text);

    FrameClock& clock() { return clock_; }
    const EngineSettings& settings() const { return settings_; }
    const std::string& windowName() const { return name_; }
    int letterboxHeight() const { return band_.height; }
    // The 16:9 band of the window the show is drawn in.
    const ViewportBand& band() const { return band_; }
    // Counts the window's changes of size: whatever was made for the band
    // (the fonts' glyphs) is made again when it moves on.
    int bandGeneration() const { return bandGeneration_; }
    StatusFlags& status() { return status_; }
    int renderThreadResult() const { return renderResult_.load(); }

    // The render thread's set-up before the callback: a context current with
    // the GL the settings choose (the driver's when it offers fixed-function
    // GL with multitexturing, else ours on OpenGL ES 3, saying so on one
    // line), the 64 texture names and the default GL state. On a failure it
    // shows the message, releases and returns false. Tools and GL tests call
    // it on their own thread instead of run().
    bool prepareContext();
    // Deletes the texture names and releases the context.
    void releaseContext();

private:
    int renderThread();
    int renderWithContext();
    struct GlFailure {
        const char* caption;
        const char* text;
        std::string reason;  // one line for the fallback notice
    };
    bool startDriverGl(GlFailure& failure);
    bool startOurGl(std::string& error);
    bool enterFullscreen();
    void setDefaultGlState();
    void handleWindowEvent(platform::WindowEvent event);
    void followDrawableSize(int width, int height);

    std::unique_ptr<platform::Platform> platform_;
    EngineSettings settings_{};
    std::string name_;
    FrameClock clock_;
    std::array<GLuint, kTextureSlots> textureNames_{};
    std::array<std::uint8_t, kTextureSlots> textureSlotUsed_{};
    ViewportBand band_;
    int bandGeneration_ = 0;
    bool cursorHidden_ = false;
    StatusFlags status_{0};
    RenderCallback callback_;
    std::atomic<int> renderResult_{RenderCompleted};
};

// Shows an error box through the current engine, or prints it to standard
// error when there is none.
void showErrorMessage(const std::string& caption, const std::string& text);

}  // namespace engine
