// A device that mixes far ahead of its listener (the web edition's) files each
// music's marks with the frames they were mixed up to: the position a part
// follows is the one being heard, however far ahead the mix runs.
#include "audio/ModulePlayer.h"
#include "platform/AudioDevice.h"
#include "tests/audio/ModuleFixture.h"

#include <gtest/gtest.h>
#include <libopenmpt/libopenmpt.hpp>

#include <vector>

namespace {

// Mixes on request and says it holds `ahead` frames not yet heard.
class AheadDevice : public platform::AudioDevice {
public:
    bool playsOnItsOwn() const override { return true; }
    std::uint64_t framesAhead() const override { return ahead; }
    void pull(std::size_t frames)
    {
        std::vector<std::int16_t> out(frames * kChannels);
        mix(out.data(), frames, false);
    }
    std::uint64_t ahead = 0;
};

// Music whose mark is the number of frames it has rendered.
class CountingSource : public platform::MusicSource {
public:
    std::size_t render(std::int16_t* samples, std::size_t frames, int channels, int) override
    {
        std::fill(samples, samples + frames * static_cast<std::size_t>(channels), std::int16_t{0});
        rendered_ += static_cast<std::uint32_t>(frames);
        return frames;
    }
    void rewind() override { rendered_ = 0; }
    std::uint32_t mark() const override { return rendered_; }

private:
    std::uint32_t rendered_ = 0;
};

TEST(HeardPosition, TheMarkHeardLagsTheMixByWhatTheDeviceHoldsAhead)
{
    AheadDevice device;
    ASSERT_TRUE(device.openOutput({}));
    device.startOutput();
    const std::uint32_t handle = device.addMusic(std::make_shared<CountingSource>());
    std::uint32_t mark = 1;
    EXPECT_FALSE(device.musicMarkHeard(handle, mark)) << "nothing has played yet";
    device.playMusic(handle);
    ASSERT_TRUE(device.musicMarkHeard(handle, mark));
    EXPECT_EQ(mark, 0u);

    // Mixes of odd sizes, so chunks straddle them; leads from seconds to none
    // (what is heard only moves on).
    for (const std::uint64_t ahead : {100000ull, 11025ull, 735ull, 0ull}) {
        SCOPED_TRACE(ahead);
        device.ahead = ahead;
        for (int step = 0; step < 200; ++step) {
            device.pull(step % 3 == 0 ? 1000 : 333);
            ASSERT_TRUE(device.musicMarkHeard(handle, mark));
            const std::uint64_t played = device.framesPlayed();
            if (ahead == 0) {
                // As before: where the music stands after its latest render.
                EXPECT_GE(mark, played);
                EXPECT_LT(mark, played + 256);
                continue;
            }
            // The music started at frame 0 of the device: the heard frame is
            // its own, and the mark is the end of a chunk at most one chunk back.
            const std::uint64_t heard = played > ahead ? played - ahead : 0;
            EXPECT_LE(mark, heard);
            EXPECT_GE(mark + 256, heard);
        }
    }
    device.removeMusic(handle);
    EXPECT_FALSE(device.musicMarkHeard(handle, mark));
}

// The title's cuts follow ModulePlayer::position: on a device half a second
// ahead it reports the order and row of half a second ago.
TEST(HeardPosition, AModulePlayerReportsThePositionBeingHeard)
{
    auto owned = std::make_unique<AheadDevice>();
    AheadDevice* device = owned.get();
    platform::installAudioDevice(std::move(owned));
    {
        engine::EngineSettings settings{};
        engine::defaultSettings(settings);
        TinySong song;
        const std::vector<std::uint8_t> bytes = writeIt(song);
        audio::ModulePlayer player;
        ASSERT_TRUE(player.init(settings));
        player.load(pack::PackEntry::holding("tiny.it", bytes));
        player.play();
        device->ahead = 22050;

        openmpt::module reference(bytes.data(), bytes.size());
        reference.set_repeat_count(-1);
        std::vector<std::int16_t> scratch(2 * 735);
        std::uint64_t referenceFrames = 0;
        int matched = 0;
        const int frames = static_cast<int>(framesPerRow(song) * song.rowsPerPattern * 3 * 1.5 / 735);
        for (int frame = 0; frame < frames; ++frame) {
            device->pull(735);
            // The reference plays up to what is heard: the mix less the lead.
            while (referenceFrames + 735 <=
                   device->framesPlayed() - std::min<std::uint64_t>(device->framesPlayed(), 22050)) {
                reference.read_interleaved_stereo(44100, 735, scratch.data());
                referenceFrames += 735;
            }
            int order = -1, row = -1;
            player.position(order, row);
            if (device->framesPlayed() <= 22050) {
                EXPECT_EQ(order * 100 + row, 0) << "frame " << frame;
                continue;
            }
            const int expected = reference.get_current_order() * song.rowsPerPattern + reference.get_current_row();
            const int heard = order * song.rowsPerPattern + row;
            EXPECT_LE(std::abs(expected - heard), 1) << "frame " << frame;
            matched += expected == heard;
        }
        EXPECT_GT(matched, frames / 2);
        player.stop();
        player.freeMusic();
        player.freeOutput();
    }
    platform::installAudioDevice(nullptr);
}

}  // namespace
