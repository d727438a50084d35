/*
 * Checks the engine's texture slot table, its default settings and what happens without a
 * platform. Each test builds its own engine or settings, so nothing carries over between them.
 */
#include "engine/Engine.h"
#include "platform/headless/HeadlessPlatform.h"

#include <gtest/gtest.h>

namespace {

TEST(TextureSlots, LowestFreeSlotIsReused)
{
    engine::Engine engine;
    for (int expected = 0; expected < 5; ++expected) EXPECT_EQ(engine.acquireTextureSlot(), expected);
    engine.releaseTextureSlot(2);
    EXPECT_FALSE(engine.textureSlotUsed(2));
    EXPECT_EQ(engine.acquireTextureSlot(), 2);
    // Slots 0 to 4 are taken again once 2 has been refilled, so the lowest free one is 5.
    EXPECT_EQ(engine.acquireTextureSlot(), 5);
}

TEST(TextureSlots, FullTableAndBadSlotsAreSafe)
{
    engine::Engine engine;
    for (int i = 0; i < engine::Engine::kTextureSlots; ++i) ASSERT_EQ(engine.acquireTextureSlot(), i);
    EXPECT_EQ(engine.acquireTextureSlot(), -1);  // all 64 in use
    EXPECT_EQ(engine.textureName(-1), 0u);
    EXPECT_EQ(engine.textureName(engine::Engine::kTextureSlots), 0u);
    engine.releaseTextureSlot(-1);
    engine.releaseTextureSlot(engine::Engine::kTextureSlots);
    // With just slot 63 freed, one acquire may succeed and the next must fail, which shows that
    // neither the bad slots nor the second release opened another.
    engine.releaseTextureSlot(63);
    engine.releaseTextureSlot(63);  // releasing twice changes nothing
    EXPECT_EQ(engine.acquireTextureSlot(), 63);
    EXPECT_EQ(engine.acquireTextureSlot(), -1);
}

TEST(EngineSettings, Defaults)
{
    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 480);
    EXPECT_EQ(settings.colorBits, 16);
    EXPECT_EQ(settings.sampleRate, 44100);
    EXPECT_TRUE(settings.sound16Bit && settings.soundStereo && settings.bilinearFiltering && settings.mipMapping &&
                settings.fullscreen);
}

TEST(Engine, WindowNameIsCutAt255Characters)
{
    engine::Engine engine;
    engine.setPlatform(platform::createHeadlessPlatform());
    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    ASSERT_EQ(engine.createWindow(std::string(300, 'n'), settings), 0);
    EXPECT_EQ(engine.windowName().size(), 255u);
    // The band is 16:9 of the width: 640 * 9 / 16 = 360, not the window's 480.
    EXPECT_EQ(engine.letterboxHeight(), 360);
}

TEST(Engine, NoPlatformMeansNoWindowAndNoRun)
{
    engine::Engine engine;
    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    EXPECT_EQ(engine.createWindow("Sorvanel", settings), 1);
    // The callback returns 0, so the 1 comes from run itself.
    EXPECT_EQ(engine.run([](engine::StatusFlags*) { return 0; }), 1);
}

}  // namespace
