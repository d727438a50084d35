/*
 * Both overloads end in the one taking settings, which gives the engine its headless platform
 * before asking for a window and a context.
 */
#include "engine/Offscreen.h"

#include <utility>

namespace engine {

platform::HeadlessPlatform* openOffscreen(Engine& engine, EngineSettings settings, platform::HeadlessOptions options)
{
    auto headless = platform::createHeadlessPlatform(std::move(options));
    // Taken before the move below hands ownership to the engine; the caller gets a borrowed
    // pointer and must not delete it.
    platform::HeadlessPlatform* offscreen = headless.get();
    engine.setPlatform(std::move(headless));
    settings.fullscreen = false;
    settings.desktopFullscreen = false;
    if (engine.createWindow("Sorvanel", settings) != 0 || !engine.prepareContext()) return nullptr;
    return offscreen;
}

platform::HeadlessPlatform* openOffscreen(Engine& engine, int width, int height, platform::HeadlessOptions options)
{
    EngineSettings settings;
    defaultSettings(settings);
    settings.width = width;
    settings.height = height;
    return openOffscreen(engine, settings, std::move(options));
}

}  // namespace engine
