#include "audio/ModulePlayer.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/ModuleFixture.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// SDL's dummy driver drains the device in real time without a sound card, so
// the SDL backend's callback path runs here as it would on a desktop.
TEST(SdlAudioDevice, PlaysModuleMusicThroughTheCallback)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string whyNot;
    std::unique_ptr<platform::AudioDevice> device = platform::createSoundCardDevice(whyNot);
    ASSERT_TRUE(device) << whyNot;
    EXPECT_TRUE(device->playsOnItsOwn());
    platform::AudioDevice* raw = device.get();
    platform::installAudioDevice(std::move(device));
    {
        engine::EngineSettings settings{};
        engine::defaultSettings(settings);
        audio::ModulePlayer player;
        ASSERT_TRUE(player.init(settings));
        player.load(makeEntry("tiny.s3m", writeS3m(TinySong{})));
        player.play();
        int order = 0, row = 0;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (order * 100 + row < 3 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            player.position(order, row);
        }
        EXPECT_GE(order * 100 + row, 3);
        EXPECT_GT(raw->framesPlayed(), 0u);
        player.stop();
        player.freeMusic();
        player.freeOutput();
    }
    platform::installAudioDevice(nullptr);
    unsetenv("SDL_AUDIODRIVER");
}

TEST(SdlAudioDevice, AMissingDriverIsReportedWithAReason)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::string whyNot;
    EXPECT_FALSE(platform::createSoundCardDevice(whyNot));
    EXPECT_FALSE(whyNot.empty());
    unsetenv("SDL_AUDIODRIVER");
}

// Capture mode: each presented frame gets exactly its share of the second,
// so the sound track never drifts from the frames.
TEST(HeadlessAudioDevice, PullFrameSplitsEverySecondExactly)
{
    for (int fps : {24, 30, 60, 23, 144}) {
        SCOPED_TRACE(fps);
        std::string error;
        auto device = platform::HeadlessAudioDevice::create({true, ""}, error);
        ASSERT_TRUE(device);
        std::uint64_t smallest = ~0ull, largest = 0;
        for (int frame = 0; frame < 3 * fps; ++frame) {
            const std::uint64_t before = device->framesPlayed();
            device->pullFrame(fps);
            smallest = std::min(smallest, device->framesPlayed() - before);
            largest = std::max(largest, device->framesPlayed() - before);
        }
        EXPECT_EQ(device->framesPlayed(), 3u * 44100u);
        EXPECT_LE(largest - smallest, 1u);
    }
}

TEST(HeadlessAudioDevice, ARealTimeDeviceIgnoresPullsAndAnUnwritableWavIsReported)
{
    std::string error;
    auto device = platform::HeadlessAudioDevice::create({}, error);
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->playsOnItsOwn());
    const std::uint64_t before = device->framesPlayed();
    device->pull(1000000);
    EXPECT_LT(device->framesPlayed() - before, 100000u);
    EXPECT_TRUE(device->finish());

    EXPECT_FALSE(platform::HeadlessAudioDevice::create({true, "/nonexistent-folder/out.wav"}, error));
    EXPECT_NE(error.find("/nonexistent-folder/out.wav"), std::string::npos) << error;
}

}  // namespace
