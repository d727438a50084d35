// The silent device the program plays on when no sound card opens: it takes
// the sound at the pace of a real card, so module positions advance and wave
// buffers complete in real time, never faster and never stuck.
#include "audio/ModulePlayer.h"
#include "audio/internal/WaveOut.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/ModuleFixture.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

class SilentDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        auto device = platform::HeadlessAudioDevice::create({}, error);
        ASSERT_TRUE(device) << error;
        device_ = device.get();
        platform::installAudioDevice(std::move(device));
    }
    void TearDown() override { platform::installAudioDevice(nullptr); }

    platform::HeadlessAudioDevice* device_ = nullptr;
};

TEST_F(SilentDevice, ModulePositionAdvancesInRealTime)
{
    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    TinySong song;
    song.orders = std::vector<int>(40, 0);  // 16 s of music, longer than the test
    audio::ModulePlayer player;
    ASSERT_TRUE(player.init(settings));
    player.load(makeEntry("tiny.s3m", writeS3m(song)));
    const std::uint64_t framesBefore = device_->framesPlayed();
    const Clock::time_point start = Clock::now();
    player.play();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));

    int order = 0, row = 0;
    player.position(order, row);
    const double elapsed = secondsSince(start);
    const double played = double(device_->framesPlayed() - framesBefore);
    // Never ahead of the clock (one mixing block of slack), and not far behind.
    EXPECT_LE(played, elapsed * 44100.0 + 512.0);
    EXPECT_GE(played, 0.5 * elapsed * 44100.0);
    // The position follows what was played: a 1.2 s run at 50 ms a row is
    // past order 2 (8 rows an order).
    const double rows = order * song.rowsPerPattern + row;
    EXPECT_GE(order, 2);
    EXPECT_NEAR(rows, played / framesPerRow(song), 2.0);
    player.stop();
    player.freeMusic();
    player.freeOutput();
}

TEST_F(SilentDevice, WaveBuffersCompleteAtThePaceOfPlaying)
{
    audio::WaveOut wave;
    ASSERT_TRUE(wave.openWave(16, 2, 44100));
    const std::vector<std::uint8_t> silence(audio::WaveOut::kBufferBytes, 0);
    const double bufferSeconds = double(audio::WaveOut::kBufferBytes) / 4 / 44100;  // 0.104 s
    const Clock::time_point start = Clock::now();
    constexpr int kWritten = 10;
    for (int i = 0; i < kWritten; ++i) wave.writeWave(silence.data(), silence.size());
    // At most three are queued at once: the last write waited for seven to be played.
    EXPECT_GE(secondsSince(start), (kWritten - 3) * bufferSeconds - 0.05);
    while (wave.queued() > 0 && secondsSince(start) < 10.0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(wave.queued(), 0) << "every buffer came back";
    EXPECT_GE(secondsSince(start), kWritten * bufferSeconds - 0.05);
    wave.closeWave();
}

}  // namespace
