/*
 * Plays encoded sine tones through the MP3 player and checks what reaches the audio device. The
 * usual path is to encode a tone, wrap it as a pack entry, load it, start the player, pull the
 * device until it falls idle and release the player. The first two tests also decode the track
 * directly, which gives them the samples or the frame count to expect. The player feeds the device
 * from its own thread, so tests wait on its state under a bound instead of assuming a moment. One
 * test runs on a device nobody pulls by hand, and others cover early stops and failed loads.
 */
#include "audio/Mp3Player.h"

#include "audio/Mp3Stream.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/Mp3Fixture.h"

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every frame of the track as the decoder turns it out on its own, the way
// mp3dec writes it: interleaved 16-bit stereo.
struct Decoded {
    std::vector<std::int16_t> samples;
    // Counts decoded frames, which playedBatches() turns into the number of batches to expect.
    int frames = 0;
};

Decoded decodeAll(const std::vector<std::uint8_t>& track)
{
    Decoded decoded;
    audio::Mp3Stream stream;
    // A track that does not open gives zero frames, which the first test catches with its check
    // for more than 8.
    if (!stream.open("Mem", true, static_cast<std::uint32_t>(track.size()), track.data())) return decoded;
    std::vector<std::int16_t> frame(audio::Mp3Stream::kMaxFrameSamples);
    // Opening already stands on the first frame, so decoding comes before nextFrame(); the other
    // order would lose that frame.
    do {
        stream.decodeFrame(frame.data());
        // The buffer has room for the largest frame, so only the part this frame filled is kept.
        decoded.samples.insert(decoded.samples.end(), frame.begin(), frame.begin() + stream.frameOutputSamples());
        ++decoded.frames;
    } while (stream.nextFrame() == 1);
    stream.close();
    return decoded;
}

// Batches of four frames the player queues: the batch that meets the end of
// the data is not played.
int playedBatches(int frames) { return (frames - 1) / 4; }

class Mp3PlayerTest : public PulledDeviceTest {
protected:
    // Pulls the device until the player has finished and the device is idle.
    void playToTheEnd(audio::Mp3Player& player)
    {
        // Both conditions are needed: the player can be done while the device still holds queued
        // sound. The bound of 20000 pulls of 1024 frames is about 464 seconds at 44100 Hz, far
        // beyond these tracks.
        for (int i = 0; i < 20000; ++i) {
            if (player.state() != audio::Mp3Player::Playing && !platform::audioDevice()->waveBusy()) return;
            device_->pull(1024);
        }
        // FAIL() leaves only this helper; the calling test carries on with its next line.
        FAIL() << "the player never finished";
    }
};

TEST_F(Mp3PlayerTest, AnMpeg1TrackReachesTheDeviceExactlyAsDecoded)
{
    const std::vector<std::uint8_t> track = encodeTone(44100, 2, 44100 / 2);
    const pack::PackEntry entry = makeEntry("tone.mp3", track);
    const Decoded reference = decodeAll(track);
    // More than 8 frames means at least two batches, (9 - 1) / 4 = 2, so the comparison also
    // crosses a batch boundary.
    ASSERT_GT(reference.frames, 8);

    audio::Mp3Player player;
    ASSERT_TRUE(player.load(&entry));
    EXPECT_EQ(player.state(), audio::Mp3Player::Loaded);
    player.start();
    playToTheEnd(player);
    EXPECT_EQ(player.state(), audio::Mp3Player::Loaded);
    EXPECT_EQ(player.run(), audio::Mp3Player::Finished);
    player.release();
    EXPECT_EQ(player.state(), audio::Mp3Player::Empty);

    // 18432-byte batches (4608 samples): exactly the decoder's output, in order.
    const std::size_t expected = static_cast<std::size_t>(playedBatches(reference.frames)) * 18432 / 2;
    const std::vector<std::int16_t> all = played();
    ASSERT_GE(all.size(), expected);
    for (std::size_t i = 0; i < expected; ++i) ASSERT_EQ(all[i], reference.samples[i]) << "sample " << i;
    // The device is pulled in blocks of 1024 frames, so the recording may run past the last batch;
    // that rest must be silent.
    for (std::size_t i = expected; i < all.size(); ++i) ASSERT_EQ(all[i], 0) << "sample " << i;
}

TEST_F(Mp3PlayerTest, EveryRateStreamsItsBatchesAtItsOwnSpeed)
{
    struct Case {
        int rate;
        int channels;
        int frameSamples;  // per channel
    };
    // MPEG-1 Layer III rates (32000 and up) carry 1152 samples per channel in a frame, the lower
    // MPEG-2 rates 576.
    const Case cases[] = {{48000, 2, 1152}, {32000, 1, 1152}, {24000, 2, 576}, {22050, 1, 576}, {16000, 2, 576}};
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::vector<double> expectedSpans;
    std::size_t begin = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        const std::vector<std::uint8_t> track = encodeTone(c.rate, c.channels, c.rate * 2 / 5);
        const pack::PackEntry entry = makeEntry("tone.mp3", track);
        const Decoded reference = decodeAll(track);
        audio::Mp3Player player;
        ASSERT_TRUE(player.load(&entry));
        player.start();
        playToTheEnd(player);
        player.release();
        // The device counts on across the cases, so each case's span starts where the one before
        // it ended.
        const std::size_t end = device_->framesPlayed();
        spans.emplace_back(begin, end);
        begin = end;
        // Four frames per batch at the track's rate, resampled to 44100 Hz.
        expectedSpans.push_back(playedBatches(reference.frames) * 4.0 * c.frameSamples * 44100.0 / c.rate);
    }
    const std::vector<std::int16_t> all = played();
    for (std::size_t k = 0; k < spans.size(); ++k) {
        SCOPED_TRACE(cases[k].rate);
        // The two start at opposite ends of the span, so a silent case leaves a length of 1 and
        // fails the check below.
        std::size_t first = spans[k].second, last = spans[k].first;
        // Looks at the left channel only, which carries the 440 Hz tone for mono and stereo tracks
        // alike.
        for (std::size_t f = spans[k].first; f < spans[k].second; ++f)
            if (std::abs(all[2 * f]) > 64) {
                first = std::min(first, f);
                last = f;
            }
        // The tone starts after the encoder's delay of about 1105 samples and
        // lasts to the end of the last batch played.
        EXPECT_NEAR(static_cast<double>(last + 1 - spans[k].first), expectedSpans[k], 100.0);
        // The limit scales with the resampling: at 22050 Hz it is 2400 output frames, and the
        // delay of 1105 samples takes 2210.
        EXPECT_LT(first - spans[k].first, 1200u * 44100u / static_cast<unsigned>(cases[k].rate));
    }
}

TEST_F(Mp3PlayerTest, ATrackShorterThanFourFramesPlaysNothing)
{
    std::vector<std::uint8_t> track = encodeTone(44100, 2, 44100);
    // Keep the first three frames only.
    audio::Mp3Stream stream;
    ASSERT_TRUE(stream.open("Mem", true, static_cast<std::uint32_t>(track.size()), track.data()));
    std::size_t length = 0;
    for (int frame = 0; frame < 3; ++frame) {
        // The data size leaves out the 4-byte frame header. The sum is the byte offset of the
        // fourth frame, because the fixture puts nothing in front of the first.
        length += static_cast<std::size_t>(stream.frameDataSize()) + 4;
        ASSERT_EQ(stream.nextFrame(), 1);
    }
    stream.close();
    track.resize(length);
    const pack::PackEntry entry = makeEntry("short.mp3", track);

    audio::Mp3Player player;
    ASSERT_TRUE(player.load(&entry));
    // Three frames give (3 - 1) / 4 = 0 batches, so the player must finish without the device
    // being pulled.
    player.start();
    const auto limit = Clock::now() + 10s;
    while (player.run() != audio::Mp3Player::Finished && Clock::now() < limit) std::this_thread::sleep_for(2ms);
    // Fails here if the loop above ran into its time limit, and also checks that Finished is still
    // reported when asked again.
    EXPECT_EQ(player.run(), audio::Mp3Player::Finished);
    EXPECT_EQ(player.state(), audio::Mp3Player::Loaded);
    device_->pull(20000);
    player.release();
    for (std::int16_t sample : played()) ASSERT_EQ(sample, 0);
}

TEST_F(Mp3PlayerTest, StopGivesUpAfter150MsAndReleaseWaitsForTheThread)
{
    const std::vector<std::uint8_t> track = encodeTone(44100, 2, 44100 * 4);
    const pack::PackEntry entry = makeEntry("long.mp3", track);
    audio::Mp3Player player;
    ASSERT_TRUE(player.load(&entry));
    player.start();
    // Nobody pulls the device: the thread fills three buffers and then waits.
    const auto limit = Clock::now() + 10s;
    while (!platform::audioDevice()->waveBusy() && Clock::now() < limit) std::this_thread::sleep_for(2ms);
    ASSERT_TRUE(platform::audioDevice()->waveBusy());
    // The device is busy from the first buffer on; the pause lets the thread queue the others and
    // settle into its wait.
    std::this_thread::sleep_for(100ms);

    const auto stopping = Clock::now();
    player.stop();
    const auto took = Clock::now() - stopping;
    // Slightly under the 150 ms in the test's name, to leave room for timer granularity.
    EXPECT_GE(took, 140ms);
    EXPECT_LT(took, 1s);  // it gives up: the thread would wait for ever
    EXPECT_NE(player.run(), audio::Mp3Player::Finished);

    // Nothing has drained the device, so release() has to end a thread that is still waiting on
    // full buffers.
    player.release();
    EXPECT_EQ(player.state(), audio::Mp3Player::Empty);
    EXPECT_FALSE(platform::audioDevice()->waveBusy());
    player.release();  // a second release does nothing
}

TEST(Mp3PlayerRealTime, StopAndReleaseWhilePlaying)
{
    std::string error;
    auto device = platform::HeadlessAudioDevice::create({}, error);
    ASSERT_TRUE(device);
    // Ownership moves to the platform on the next line; the raw pointer stays good until the
    // device is uninstalled at the end.
    platform::AudioDevice* raw = device.get();
    platform::installAudioDevice(std::move(device));
    {
        const std::vector<std::uint8_t> track = encodeTone(22050, 2, 22050 * 4);
        const pack::PackEntry entry = makeEntry("long.mp3", track);
        audio::Mp3Player player;
        ASSERT_TRUE(player.load(&entry));
        player.start();
        std::this_thread::sleep_for(250ms);
        const auto stopping = Clock::now();
        player.stop();
        EXPECT_LT(Clock::now() - stopping, 1s);
        player.release();
        EXPECT_EQ(player.state(), audio::Mp3Player::Empty);
        // A tenth of a second of sound, well under the 250 ms slept, so a slow start does not fail
        // the test.
        EXPECT_GT(raw->framesPlayed(), 44100u / 10);
    }
    // Comes after the inner block, so the player is gone before its device is.
    platform::installAudioDevice(nullptr);
}

TEST_F(Mp3PlayerTest, LoadFailsSilentlyAndReleaseWithoutLoadDoesNothing)
{
    audio::Mp3Player player;
    player.release();
    player.start();
    EXPECT_EQ(player.state(), audio::Mp3Player::Empty);
    EXPECT_FALSE(player.load(nullptr));
    const pack::PackEntry absent;
    EXPECT_FALSE(player.load(&absent));
    const pack::PackEntry noise = makeEntry("noise.mp3", std::vector<std::uint8_t>(5000, 0x55));
    // A device is still installed here, so it is the data that makes this load fail.
    EXPECT_FALSE(player.load(&noise));
    EXPECT_EQ(player.state(), audio::Mp3Player::Empty);
    player.start();
    player.stop();
    player.release();

    // No device at all: the track cannot be opened for output.
    const pack::PackEntry entry = makeEntry("tone.mp3", encodeTone(44100, 2, 11025));
    // The entry is a sound track this time, which leaves the missing device as the only reason to
    // fail.
    platform::installAudioDevice(nullptr);
    EXPECT_FALSE(player.load(&entry));
    EXPECT_EQ(player.state(), audio::Mp3Player::Empty);
}

}  // namespace
