// The demo's one frame loop: every part's frames are cleared, drawn at the
// clock's time and presented here, until a stop is requested or the part is
// done. Used by the demo sequence for each part and by the end scroller.
#pragma once

#include "engine/Engine.h"

namespace demo {

class FrameLoop {
public:
    FrameLoop(engine::Engine& engine, const engine::StatusFlags& status) : engine_(engine), status_(status) {}

    bool stopRequested() const { return status_.load() != 0; }
    double time() const { return engine_.clock().time(); }

    // Each frame: clear colour and depth, `drawFrame(time)`, present, then
    // `ended(time)`. Stops before presenting when drawFrame returns false,
    // after presenting when ended returns true, and whenever a stop is
    // requested.
    template <class DrawFrame, class Ended>
    void play(DrawFrame&& drawFrame, Ended&& ended)
    {
        while (!stopRequested()) {
            engine_.clear(engine::ClearMode::ColorAndDepth);
            if (!drawFrame(float(time()))) break;
            engine_.present();
            if (ended(time())) break;
        }
    }

private:
    engine::Engine& engine_;
    const engine::StatusFlags& status_;
};

}  // namespace demo
