// The pack tests' platform: offscreen, and keeping the message boxes the pack
// shows ("CAPTION|TEXT"); their text still goes to standard error.
#pragma once

#include "engine/Engine.h"
#include "platform/headless/HeadlessPlatform.h"

#include <memory>
#include <string>
#include <vector>

namespace packtest {

class RecordingPlatform : public platform::HeadlessPlatform {
public:
    RecordingPlatform() : HeadlessPlatform({}) {}
    void showMessageBox(const std::string& caption, const std::string& text) override
    {
        messages.push_back(caption + "|" + text);
    }
    std::vector<std::string> messages;
};

// Gives the engine a recording platform and returns it (the engine owns it).
inline RecordingPlatform* installRecordingPlatform(engine::Engine& engine)
{
    auto recorder = std::make_unique<RecordingPlatform>();
    RecordingPlatform* platform = recorder.get();
    engine.setPlatform(std::move(recorder));
    return platform;
}

}  // namespace packtest
