// The web edition's part of the program entry: the page passes the same
// switches (--size for its canvas, and in its test mode --capture with --fps
// for a virtual clock whose frames and sound go to the page rather than to a
// file). The show plays in the page, never switching a display; its sound
// goes to the page's Web Audio graph.
#include "engine/internal/ProgramEdition.h"
#include "platform/web/WebAudio.h"
#include "platform/web/WebPlatform.h"

namespace engine {

namespace {

class WebEdition : public ProgramEdition {
public:
    explicit WebEdition(Engine& engine) : engine_(engine) {}

    // The page has put the pack it fetched in the working folder, or nothing
    // when the fetch failed. The show still starts then: its own box says the
    // data is missing, in the native words, where a person sees it.
    bool startsWithoutData() const override { return true; }

    bool start(const Switches& switches, EngineSettings& settings) override
    {
        settings.fullscreen = false;
        settings.gl = GlChoice::Ours;  // WebGL 2 is OpenGL ES 3.0
        const bool virtualClock = !switches.capturePath.empty();
        std::unique_ptr<platform::WebAudioDevice> sound = platform::WebAudioDevice::create(virtualClock);
        platform::WebAudioDevice* device = sound.get();
        platform::installAudioDevice(std::move(sound));
        engine_.setPlatform(platform::createWebPlatform(virtualClock ? switches.captureFps : 0));
        if (virtualClock) {
            engine_.platform()->setFrameSink(
                [device, fps = switches.captureFps](const platform::PresentedFrame&) { device->pullFrame(fps); });
        }
        return true;
    }

private:
    Engine& engine_;
};

}  // namespace

std::unique_ptr<ProgramEdition> makeProgramEdition(Engine& engine) { return std::make_unique<WebEdition>(engine); }

}  // namespace engine
