#include "engine/Engine.h"

#include "engine/internal/Extensions.h"
#include "gl/Gl.h"

#include <cstdio>
#include <thread>

namespace engine {

namespace {

std::atomic<Engine*> currentEngine{nullptr};

constexpr char kNoPixelFormat[] =
    "Something went wrong with your OpenGL implementation. Please check it and try again!";
constexpr char kNoMultitexture[] =
    "Oops!\n\nYour graphics card doesn't support multitexturing.\nNowadays, even cheap 3D accelerator cards "
    "support\nthat feature. Spend some bucks for that. It's worth it.\n\nBelieve me...";
constexpr char kModeUnreadable[] = "Error initializing fullscreen. Mode may not be supported!";
constexpr char kModeRefused[] = "Error initializing fullscreen mode. Mode may not be supported!";

// The main thread sleeps between event pumps until the platform wakes it
// (an event, work handed over by the render thread, the render thread's end);
// the bound only matters for stops nobody wakes it for, like a scripted stop
// by the clock before any frame.
constexpr int kEventWaitMs = 50;

}  // namespace

void defaultSettings(EngineSettings& settings)
{
    settings = EngineSettings{640, 480, 16, 44100, true, true, true, true, true, false, GlChoice::DriverOrOurs};
}

bool glChoiceFromName(const std::string& name, GlChoice& choice)
{
    if (name == "es") {
        choice = GlChoice::Ours;
    } else if (name == "compat") {
        choice = GlChoice::Driver;
    } else {
        return false;
    }
    return true;
}

Engine::Engine() { currentEngine = this; }

Engine::~Engine()
{
    Engine* self = this;
    currentEngine.compare_exchange_strong(self, nullptr);
}

Engine* Engine::current() { return currentEngine.load(); }

void Engine::setPlatform(std::unique_ptr<platform::Platform> platform)
{
    platform_ = std::move(platform);
    platform::Platform* source = platform_.get();
    if (source) clock_.setSource([source] { return source->milliseconds(); });
}

int Engine::createWindow(const std::string& name, const EngineSettings& settings)
{
    settings_ = settings;
    currentEngine = this;
    name_ = name.substr(0, kMaxNameLength);
    if (!platform_) return 1;
    cursorHidden_ = settings.fullscreen || settings.desktopFullscreen;
    platform::WindowConfig config{name_,
                                  settings.width,
                                  settings.height,
                                  settings.colorBits,
                                  cursorHidden_,
                                  settings.desktopFullscreen,
                                  !settings.fullscreen && !settings.desktopFullscreen};
    if (!platform_->createWindow(config)) return 1;
    band_ = bandForWindow(settings.width, settings.height);
    return 0;
}

int Engine::run(RenderCallback callback)
{
    if (!callback || !platform_) return 1;
    callback_ = std::move(callback);
    status_ = 0;
    std::thread render([this] { renderResult_ = renderThread(); });
    const auto onEvent = [this](platform::WindowEvent event) { handleWindowEvent(event); };
    while (true) {
        platform_->pumpEvents(onEvent);
        if (status_.load() & RenderThreadDone) break;
        platform_->waitForEvents(kEventWaitMs);
    }
    render.join();
    platform_->releaseWindow();
    return 0;
}

void Engine::handleWindowEvent(platform::WindowEvent event)
{
    if (event == platform::WindowEvent::EscapePressed) {
        status_.fetch_or(EscapePressed);
        return;
    }
    // A close keeps the window until the render thread has released everything.
    status_.fetch_or(CloseRequested);
    while (!(status_.load() & RenderThreadDone)) {
        platform_->pumpEvents([](platform::WindowEvent) {});
        if (status_.load() & RenderThreadDone) break;
        platform_->waitForEvents(kEventWaitMs);
    }
}

int Engine::renderThread()
{
    const int result = renderWithContext();
    status_.store(RenderThreadDone | CloseRequested);
    platform_->wake();
    return result;
}

int Engine::renderWithContext()
{
    if (!prepareContext()) return RenderNoContext;
    if (settings_.fullscreen && !enterFullscreen()) {
        releaseContext();
        return RenderNoFullscreen;
    }
    callback_(&status_);
    releaseContext();
    if (settings_.fullscreen) platform_->restoreDisplayMode();
    return RenderCompleted;
}

bool Engine::prepareContext()
{
    platform_->showWindow();
    GlFailure driverFailure{"QORGL V2", kNoPixelFormat, "no OpenGL context"};
    bool started = false;
    if (settings_.gl != GlChoice::Ours) started = startDriverGl(driverFailure);
    if (!started && settings_.gl != GlChoice::Driver) {
        std::string error;
        started = startOurGl(error);
        if (started && settings_.gl == GlChoice::DriverOrOurs)
            std::fprintf(stderr, "%s: the driver has no fixed-function GL (%s); drawing through OpenGL ES 3\n",
                         name_.c_str(), driverFailure.reason.c_str());
        if (!started && settings_.gl == GlChoice::Ours) {
            std::fprintf(stderr, "%s: no OpenGL ES 3: %s\n", name_.c_str(), error.c_str());
            driverFailure = GlFailure{"QORGL V2", kNoPixelFormat, error};
        }
    }
    if (!started) {
        messageBox(driverFailure.caption, driverFailure.text);
        return false;
    }
    gl::GenTextures(kTextureSlots, textureNames_.data());
    setDefaultGlState();
    return true;
}

// The driver's GL answers when its context offers fixed-function GL (an
// extension string, which core profiles lack) with multitexturing.
bool Engine::startDriverGl(GlFailure& failure)
{
    if (!platform_->makeContextCurrent(platform::GlApi::Compatibility)) {
        platform_->releaseContext();
        return false;
    }
    const auto lookup = [](const char* name, void* platform) {
        return static_cast<platform::Platform*>(platform)->glProcAddress(name);
    };
    gl::useDriver(lookup, platform_.get());
    const auto* extensions = reinterpret_cast<const char*>(gl::GetString(GL_EXTENSIONS));
    if (!extensions) {
        failure = GlFailure{"QORGL V2", kNoPixelFormat, "no compatibility context"};
    } else if (!hasExtension(extensions, "GL_ARB_multitexture")) {
        failure = GlFailure{"QORGL Fatal Error", kNoMultitexture, "GL_ARB_multitexture is missing"};
    } else {
        return true;
    }
    gl::release();
    platform_->releaseContext();
    return false;
}

bool Engine::startOurGl(std::string& error)
{
    if (!platform_->makeContextCurrent(platform::GlApi::Es3)) {
        error = "no OpenGL ES 3 context";
        platform_->releaseContext();
        return false;
    }
    if (gl::useEs3(error)) return true;
    platform_->releaseContext();
    return false;
}

void Engine::releaseContext()
{
    gl::DeleteTextures(kTextureSlots, textureNames_.data());
    textureNames_.fill(0);
    gl::release();
    platform_->releaseContext();
}

bool Engine::enterFullscreen()
{
    if (!platform_->readDisplayMode()) {
        messageBox("QORGL", kModeUnreadable);
        return false;
    }
    if (!platform_->switchDisplayMode(settings_.width, settings_.height, settings_.colorBits)) {
        messageBox("QORGL", kModeRefused);
        return false;
    }
    return true;
}

void Engine::setDefaultGlState()
{
    gl::Enable(GL_DEPTH_TEST);
    gl::ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl::ClearDepth(1.0);
    gl::DepthFunc(GL_LESS);
    gl::Enable(GL_LIGHTING);
    gl::Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl::ShadeModel(GL_SMOOTH);
    gl::Fogf(GL_FOG_MODE, static_cast<GLfloat>(GL_EXP));
    gl::Fogf(GL_FOG_DENSITY, 0.02f);
    const GLfloat fogColor[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    gl::Fogfv(GL_FOG_COLOR, fogColor);
    gl::Enable(GL_FOG);
}

void Engine::clear(ClearMode mode)
{
    switch (mode) {
    case ClearMode::Color: gl::Clear(GL_COLOR_BUFFER_BIT); break;
    case ClearMode::Depth: gl::Clear(GL_DEPTH_BUFFER_BIT); break;
    case ClearMode::ColorAndDepth: gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); break;
    }
}

void Engine::present()
{
    clock_.tick();
    platform_->swapBuffers();
    int width = 0;
    int height = 0;
    if (platform_->drawableResized(width, height)) followDrawableSize(width, height);
}

// The band moves to the new size, and so does the viewport: the band's when
// the show was drawing in the band, the whole window's when it was drawing
// over all of it. The clock is left alone, so the show's timing holds.
void Engine::followDrawableSize(int width, int height)
{
    if (width <= 0 || height <= 0 || (width == settings_.width && height == settings_.height)) return;
    GLint viewport[4] = {0, 0, 0, 0};
    gl::GetIntegerv(GL_VIEWPORT, viewport);
    const bool inBand =
        viewport[0] == band_.x && viewport[1] == band_.y && viewport[2] == band_.width && viewport[3] == band_.height;
    settings_.width = width;
    settings_.height = height;
    band_ = bandForWindow(width, height);
    ++bandGeneration_;
    if (inBand)
        gl::Viewport(band_.x, band_.y, band_.width, band_.height);
    else
        gl::Viewport(0, 0, width, height);
}

int Engine::acquireTextureSlot()
{
    for (int slot = 0; slot < kTextureSlots; ++slot) {
        if (textureSlotUsed_[slot] == 0) {
            textureSlotUsed_[slot] = 1;
            return slot;
        }
    }
    return -1;
}

void Engine::releaseTextureSlot(int slot)
{
    if (slot >= 0 && slot < kTextureSlots && textureSlotUsed_[slot] == 1) textureSlotUsed_[slot] = 0;
}

GLuint Engine::textureName(int slot) const { return slot >= 0 && slot < kTextureSlots ? textureNames_[slot] : 0; }

bool Engine::textureSlotUsed(int slot) const
{
    return slot >= 0 && slot < kTextureSlots && textureSlotUsed_[slot] == 1;
}

void Engine::messageBox(const std::string& caption, const std::string& text)
{
    if (platform_)
        platform_->messageBox(caption, text);
    else
        platform::printMessage(caption, text);
}

void showErrorMessage(const std::string& caption, const std::string& text)
{
    if (Engine* engine = Engine::current())
        engine->messageBox(caption, text);
    else
        platform::printMessage(caption, text);
}

}  // namespace engine
