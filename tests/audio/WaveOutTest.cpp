#include "audio/internal/WaveOut.h"

#include "tests/audio/AudioTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kBatchFrames = audio::WaveOut::kBufferBytes / 4;

// One 16-bit stereo batch whose every sample names its batch and position.
std::vector<std::uint8_t> batch(int number)
{
    std::vector<std::int16_t> samples(kBatchFrames * 2);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(number * 1000 + i % 997);
    std::vector<std::uint8_t> bytes(samples.size() * 2);
    std::memcpy(bytes.data(), samples.data(), bytes.size());
    return bytes;
}

// Polls until the condition holds; the limit is far beyond what a loaded
// machine needs, so it only ends a wait that would never end.
bool waitFor(const std::function<bool()>& condition)
{
    const auto limit = std::chrono::steady_clock::now() + 10s;
    while (!condition() && std::chrono::steady_clock::now() < limit) std::this_thread::sleep_for(2ms);
    return condition();
}

class WaveOutTest : public PulledDeviceTest {};

TEST_F(WaveOutTest, KeepsThreeBuffersInFlightAndPlaysEveryBatchInOrder)
{
    audio::WaveOut wave;
    ASSERT_TRUE(wave.openWave(16, 2, 44100));
    wave.setStreaming(true);
    constexpr int kBatches = 7;
    std::atomic<int> written{0};
    std::thread writer([&] {
        for (int b = 0; b < kBatches; ++b) {
            const auto bytes = batch(b);
            wave.writeWave(bytes.data(), bytes.size());
            written.fetch_add(1);
        }
        wave.setStreaming(false);
    });

    // Nobody plays yet: the writer stops after three buffers.
    ASSERT_TRUE(waitFor([&] { return written.load() == 3; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(written.load(), 3);
    EXPECT_EQ(wave.queued(), 3);

    // Playing one buffer's worth hands it back and lets exactly one more in.
    device_->pull(kBatchFrames);
    ASSERT_TRUE(waitFor([&] { return written.load() == 4; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(written.load(), 4);

    device_->pull(kBatchFrames * (kBatches - 1));
    writer.join();
    EXPECT_EQ(wave.queued(), 0);
    wave.closeWave();

    const std::vector<std::int16_t> all = played();
    ASSERT_EQ(all.size(), kBatchFrames * 2 * kBatches);
    for (int b = 0; b < kBatches; ++b) {
        const auto expected = batch(b);
        ASSERT_EQ(
            std::memcmp(all.data() + kBatchFrames * 2 * static_cast<std::size_t>(b), expected.data(), expected.size()),
            0)
            << "batch " << b;
    }
}

TEST_F(WaveOutTest, EveryMpegRateIsResampledToTheDevice)
{
    const int rates[] = {44100, 48000, 32000, 22050, 24000, 16000};
    std::size_t total = 0;
    std::vector<std::size_t> lengths;
    for (int rate : rates) {
        SCOPED_TRACE(rate);
        audio::WaveOut wave;
        ASSERT_TRUE(wave.openWave(16, 2, rate));
        // 0.2 s of a 441 Hz sine, in whole buffers.
        const std::size_t frames = static_cast<std::size_t>(rate) / 5;
        std::vector<std::int16_t> samples(frames * 2);
        for (std::size_t i = 0; i < frames; ++i)
            samples[2 * i] = samples[2 * i + 1] = static_cast<std::int16_t>(
                10000 * std::sin(2 * std::numbers::pi * 441.0 * static_cast<double>(i) / rate));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(samples.data());
        for (std::size_t at = 0; at < samples.size() * 2; at += audio::WaveOut::kBufferBytes) {
            wave.writeWave(bytes + at, std::min(audio::WaveOut::kBufferBytes, samples.size() * 2 - at));
            device_->pull(2000);
            total += 2000;
        }
        device_->pull(8820 * 2);
        total += 8820 * 2;
        wave.closeWave();
        lengths.push_back(total);
    }
    const std::vector<std::int16_t> all = played();
    ASSERT_EQ(all.size(), total * 2);
    std::size_t begin = 0;
    for (std::size_t r = 0; r < lengths.size(); ++r) {
        SCOPED_TRACE(rates[r]);
        // Whatever the input rate, 0.2 s of sound (8820 frames) come out, and
        // a 441 Hz sine crosses zero upwards 88 times.
        std::size_t first = lengths[r], last = begin, crossings = 0;
        for (std::size_t f = begin; f < lengths[r]; ++f) {
            if (std::abs(all[2 * f]) > 100) {
                first = std::min(first, f);
                last = f;
            }
        }
        for (std::size_t f = first + 1; f <= last; ++f)
            if (all[2 * (f - 1)] < 0 && all[2 * f] >= 0) ++crossings;
        EXPECT_NEAR(static_cast<double>(last - first), 8820.0, 60.0);
        EXPECT_NEAR(static_cast<double>(crossings), 88.0, 1.0);
        begin = lengths[r];
    }
}

TEST_F(WaveOutTest, ClosingAPulledDeviceHandsBackWhatItHolds)
{
    audio::WaveOut wave;
    ASSERT_TRUE(wave.openWave(16, 2, 44100));
    for (int b = 0; b < 3; ++b) {
        const auto bytes = batch(b);
        wave.writeWave(bytes.data(), bytes.size());
    }
    EXPECT_EQ(wave.queued(), 3);
    const auto started = std::chrono::steady_clock::now();
    wave.closeWave();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 2s);  // nothing can play it: no four-second wait
    EXPECT_EQ(wave.queued(), 0);
    EXPECT_FALSE(platform::audioDevice()->waveBusy());
    // The voice is free again.
    ASSERT_TRUE(wave.openWave(16, 2, 22050));
    device_->pull(1000);
    wave.closeWave();
    for (std::int16_t sample : played()) ASSERT_EQ(sample, 0);
}

TEST_F(WaveOutTest, OpenFailsWhenTheVoiceIsTakenOrTheFormatIsWrong)
{
    audio::WaveOut first;
    ASSERT_TRUE(first.openWave(16, 2, 44100));
    audio::WaveOut second;
    EXPECT_FALSE(second.openWave(16, 2, 44100));
    first.closeWave();
    EXPECT_FALSE(second.openWave(12, 2, 44100));
    EXPECT_FALSE(second.openWave(16, 3, 44100));
    EXPECT_FALSE(second.openWave(16, 2, 0));
    EXPECT_TRUE(second.openWave(8, 1, 11025));
    second.closeWave();

    platform::installAudioDevice(nullptr);
    audio::WaveOut none;
    EXPECT_FALSE(none.openWave(16, 2, 44100));
}

TEST_F(WaveOutTest, AWriteLongerThanOneBufferIsCutToIt)
{
    audio::WaveOut wave;
    ASSERT_TRUE(wave.openWave(16, 2, 44100));
    std::vector<std::uint8_t> tooLong(audio::WaveOut::kBufferBytes * 2, 0x11);
    wave.writeWave(tooLong.data(), tooLong.size());
    device_->pull(kBatchFrames * 2);
    wave.closeWave();
    const std::vector<std::int16_t> all = played();
    ASSERT_EQ(all.size(), kBatchFrames * 4);
    for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], i < kBatchFrames * 2 ? 0x1111 : 0) << i;
}

TEST(WaveOutRealTime, CloseWaitsUntilTheDeviceHasPlayedTheQueue)
{
    std::string error;
    auto device = platform::HeadlessAudioDevice::create({}, error);
    ASSERT_TRUE(device);
    platform::HeadlessAudioDevice* raw = device.get();
    platform::installAudioDevice(std::move(device));
    {
        audio::WaveOut wave;
        ASSERT_TRUE(wave.openWave(16, 2, 44100));
        const auto started = std::chrono::steady_clock::now();
        const std::uint64_t before = raw->framesPlayed();
        for (int b = 0; b < 3; ++b) {
            const auto bytes = batch(b);
            wave.writeWave(bytes.data(), bytes.size());
        }
        wave.closeWave();
        const auto took = std::chrono::steady_clock::now() - started;
        // Three buffers are about 313 ms of sound; close returns once they played.
        EXPECT_GE(raw->framesPlayed() - before, 2 * kBatchFrames);
        EXPECT_GE(took, 200ms);
        EXPECT_LT(took, 3s);
        EXPECT_EQ(wave.queued(), 0);
    }
    platform::installAudioDevice(nullptr);
}

}  // namespace
