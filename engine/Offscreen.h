// An engine that draws offscreen on the calling thread, without a render
// thread: the headless backend, a window of the settings' size, the context
// current here with the default GL state. For the tools, tests and
// benchmarks that draw and present frames themselves.
#pragma once

#include "engine/Engine.h"
#include "platform/headless/HeadlessPlatform.h"

namespace engine {

// The headless platform the engine now draws on, or null when no offscreen
// context could be had (the engine then has no usable window). Full screen
// is never asked for.
platform::HeadlessPlatform* openOffscreen(Engine& engine, EngineSettings settings,
                                          platform::HeadlessOptions options = {});
// The same at `width` x `height` with the default settings.
platform::HeadlessPlatform* openOffscreen(Engine& engine, int width, int height,
                                          platform::HeadlessOptions options = {});

}  // namespace engine
