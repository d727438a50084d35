#include "engine/Engine.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Headless backend whose display-mode and pixel-format steps can be made to
// fail, and which records the message boxes it is asked to show.
class ScriptedPlatform : public platform::HeadlessPlatform {
public:
    ScriptedPlatform() : HeadlessPlatform({}) {}

    bool makeContextCurrent(platform::GlApi api) override
    {
        return failContext ? false : HeadlessPlatform::makeContextCurrent(api);
    }
    bool readDisplayMode() override { return !failReadMode; }
    bool switchDisplayMode(int width, int height, int bits) override
    {
        switchedTo = {width, height, bits};
        return !failSwitchMode;
    }
    void restoreDisplayMode() override { restored = true; }
    void showMessageBox(const std::string& caption, const std::string& text) override
    {
        messages.push_back(caption + "|" + text);
    }

    bool failContext = false;
    bool failReadMode = false;
    bool failSwitchMode = false;
    bool restored = false;
    std::vector<int> switchedTo;
    std::vector<std::string> messages;
};

struct EngineRunner {
    engine::Engine engine;
    ScriptedPlatform* platform = nullptr;
    int callbackCalls = 0;

    explicit EngineRunner(bool fullscreen, const std::function<void(ScriptedPlatform&)>& script = {})
    {
        auto scripted = std::make_unique<ScriptedPlatform>();
        platform = scripted.get();
        if (script) script(*platform);
        engine.setPlatform(std::move(scripted));
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
        settings.fullscreen = fullscreen;
        EXPECT_EQ(engine.createWindow("Sorvanel", settings), 0);
    }

    // Runs a callback that presents frames until a stop is requested, or
    // `ownFrames` frames when that is positive; from outside, `inject` fires
    // after a few frames.
    int play(int ownFrames, std::optional<platform::WindowEvent> inject)
    {
        std::thread injector;
        if (inject) {
            injector = std::thread([this, inject] {
                while (platform->framesPresented() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                platform->injectEvent(*inject);
            });
        }
        const int result = engine.run([this, ownFrames](engine::StatusFlags* status) {
            ++callbackCalls;
            for (int frame = 0; ownFrames <= 0 || frame < ownFrames; ++frame) {
                if (status->load() != 0) break;
                engine.clear(engine::ClearMode::ColorAndDepth);
                engine.present();
            }
            return 0;
        });
        if (injector.joinable()) injector.join();
        return result;
    }
};

TEST(EngineRun, CallbackThatEndsByItself)
{
    EngineRunner run(false);
    EXPECT_EQ(run.play(5, std::nullopt), 0);
    EXPECT_EQ(run.callbackCalls, 1);
    EXPECT_EQ(run.platform->framesPresented(), 5);
    EXPECT_EQ(run.engine.status().load(), engine::RenderThreadDone | engine::CloseRequested);
    EXPECT_EQ(run.engine.renderThreadResult(), engine::RenderCompleted);
    EXPECT_FALSE(run.platform->restored);  // windowed: no display mode touched
    EXPECT_TRUE(run.platform->switchedTo.empty());
}

TEST(EngineRun, StopRequestsFromTheWindowEndTheRun)
{
    for (auto event : {platform::WindowEvent::EscapePressed, platform::WindowEvent::CloseRequested}) {
        EngineRunner run(false);
        EXPECT_EQ(run.play(0, event), 0);
        EXPECT_EQ(run.engine.status().load(), 6u);
        EXPECT_GE(run.platform->framesPresented(), 3);
    }
}

TEST(EngineRun, NullCallbackReturnsOne)
{
    EngineRunner run(false);
    EXPECT_EQ(run.engine.run(nullptr), 1);
}

TEST(EngineRun, FullscreenSwitchesAndRestores)
{
    EngineRunner run(true);
    EXPECT_EQ(run.play(2, std::nullopt), 0);
    EXPECT_EQ(run.platform->switchedTo, (std::vector<int>{640, 480, 16}));
    EXPECT_TRUE(run.platform->restored);
}

struct FailureCase {
    const char* name;
    std::function<void(ScriptedPlatform&)> script;
    std::string message;
    int threadResult;
};

TEST(EngineRun, FailuresShowTheirMessageAndSkipTheCallback)
{
    const FailureCase cases[] = {
        {"no pixel format", [](ScriptedPlatform& p) { p.failContext = true; },
         "QORGL V2|Something went wrong with your OpenGL implementation. Please check it and try again!",
         engine::RenderNoContext},
        {"mode unreadable", [](ScriptedPlatform& p) { p.failReadMode = true; },
         "QORGL|Error initializing fullscreen. Mode may not be supported!", engine::RenderNoFullscreen},
        {"mode refused", [](ScriptedPlatform& p) { p.failSwitchMode = true; },
         "QORGL|Error initializing fullscreen mode. Mode may not be supported!", engine::RenderNoFullscreen},
    };
    for (const FailureCase& c : cases) {
        EngineRunner run(true, c.script);
        EXPECT_EQ(run.play(2, std::nullopt), 0) << c.name;
        EXPECT_EQ(run.callbackCalls, 0) << c.name;
        EXPECT_EQ(run.platform->messages, std::vector<std::string>{c.message}) << c.name;
        EXPECT_EQ(run.engine.renderThreadResult(), c.threadResult) << c.name;
        EXPECT_EQ(run.engine.status().load(), 6u) << c.name;
        EXPECT_FALSE(run.platform->restored) << c.name;
    }
}

// A platform whose main-thread waits end only when something wakes them: a
// run that still ends was woken for everything it had to see.
class WakeOnlyPlatform : public platform::HeadlessPlatform {
public:
    WakeOnlyPlatform() : HeadlessPlatform({}) {}
    void waitForEvents(int) override { HeadlessPlatform::waitForEvents(std::numeric_limits<int>::max()); }
};

TEST(EngineRun, TheMainThreadIsWokenForEveryWayARunEnds)
{
    enum class Ending { CallbackReturns, Escape, ScriptedStop };
    for (const Ending ending : {Ending::CallbackReturns, Ending::Escape, Ending::ScriptedStop}) {
        engine::Engine engine;
        auto owned = std::make_unique<WakeOnlyPlatform>();
        WakeOnlyPlatform* platform = owned.get();
        engine.setPlatform(std::move(owned));
        if (ending == Ending::ScriptedStop) platform->setScriptedStop({4, -1.0});
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
        settings.fullscreen = false;
        ASSERT_EQ(engine.createWindow("Sorvanel", settings), 0);
        std::thread injector;
        if (ending == Ending::Escape)
            injector = std::thread([platform] {
                while (platform->framesPresented() < 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                platform->injectEvent(platform::WindowEvent::EscapePressed);
            });
        engine.run([&](engine::StatusFlags* status) {
            for (int frame = 0; status->load() == 0 && (ending != Ending::CallbackReturns || frame < 3); ++frame)
                engine.present();
            return 0;
        });
        if (injector.joinable()) injector.join();
        EXPECT_EQ(engine.status().load(), 6u);
        if (ending == Ending::ScriptedStop) {
            EXPECT_EQ(platform->framesPresented(), 4);
        }
    }
}

}  // namespace
