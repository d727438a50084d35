#include "audio/ModulePlayer.h"

#include "audio/LoadAhead.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/ModuleFixture.h"

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>
#include <functional>
#include <set>

namespace {

engine::EngineSettings defaults()
{
    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    return settings;
}

using ModuleWriter = std::function<std::vector<std::uint8_t>(const TinySong&)>;
struct Format {
    const char* name;
    ModuleWriter write;
};
const Format kFormats[] = {{"s3m", writeS3m}, {"it", writeIt}};

class ModulePlayerTest : public PulledDeviceTest {};

// Rows played since the start, counting the rows of every order before.
int absoluteRow(int order, int row, int rowsPerPattern) { return order * rowsPerPattern + row; }

TEST_F(ModulePlayerTest, PositionFollowsTheModulesOwnTimeline)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        TinySong song;
        const std::vector<std::uint8_t> bytes = format.write(song);
        const pack::PackEntry entry = makeEntry(std::string("tiny.") + format.name, bytes);

        audio::ModulePlayer player;
        ASSERT_TRUE(player.init(defaults()));
        ASSERT_TRUE(player.load(entry));
        ASSERT_NE(player.handle(), 0u);
        ASSERT_TRUE(player.play());

        openmpt::module reference(bytes.data(), bytes.size());
        reference.set_repeat_count(-1);
        std::vector<std::int16_t> scratch(2 * 735);
        int lastRow = -1;
        // Two and a half passes through the three orders, one video frame at a time.
        const int frames = static_cast<int>(framesPerRow(song) * song.rowsPerPattern * 3 * 2.5 / 735);
        for (int frame = 0; frame < frames; ++frame) {
            device_->pull(735);
            reference.read_interleaved_stereo(44100, 735, scratch.data());
            int order = -1, row = -1;
            player.position(order, row);
            const int expected =
                absoluteRow(reference.get_current_order(), reference.get_current_row(), song.rowsPerPattern);
            const int heard = absoluteRow(order, row, song.rowsPerPattern);
            // The module loops: compare along the 24-row cycle.
            const int cycle = 3 * song.rowsPerPattern;
            const int apart = std::abs(expected - heard);
            EXPECT_LE(std::min(apart, cycle - apart), 1) << "frame " << frame;
            lastRow = std::max(lastRow, heard);
        }
        EXPECT_EQ(lastRow, 3 * song.rowsPerPattern - 1);  // every order and row was reached
        player.stop();
        player.freeMusic();
        player.freeOutput();
    }
}

TEST_F(ModulePlayerTest, PositionSplitsOrderAndRowAndIsZeroWithoutMusic)
{
    TinySong song;
    song.orders = {0, 1, 2, 0, 1, 2, 0, 1};
    audio::ModulePlayer player;
    int order = -1, row = -1;
    player.position(order, row);
    EXPECT_EQ(order, 0);
    EXPECT_EQ(row, 0);

    ASSERT_TRUE(player.init(defaults()));
    player.load(makeEntry("tiny.it", writeIt(song)));
    player.play();
    // Into order 7, row 3.
    device_->pull(static_cast<std::size_t>(framesPerRow(song) * (7 * song.rowsPerPattern + 3.5)));
    player.position(order, row);
    EXPECT_EQ(order, 7);
    EXPECT_EQ(row, 3);
}

// Renders 2 seconds of the S3M fixture at the given master volume and returns
// what the device played.
void renderAtVolume(platform::HeadlessAudioDevice& device, int volume)
{
    audio::ModulePlayer player;
    EXPECT_TRUE(player.init(defaults()));
    player.load(makeEntry("tiny.s3m", writeS3m(TinySong{})));
    player.play();
    audio::setOutputVolume(volume);
    device.pull(88200);
    player.stop();
    player.freeMusic();
    player.freeOutput();
}

TEST_F(ModulePlayerTest, VolumeScalesTheOutputAtOnceAndAFreshOutputIsLoud)
{
    renderAtVolume(*device_, 100);
    renderAtVolume(*device_, 40);
    // After a fade to 0, the next output opened is heard at full volume.
    audio::ModulePlayer faded;
    ASSERT_TRUE(faded.init(defaults()));
    audio::setOutputVolume(0);
    faded.freeOutput();
    audio::ModulePlayer next;
    ASSERT_TRUE(next.init(defaults()));
    EXPECT_EQ(platform::audioDevice()->masterVolume(), 100);
    next.freeOutput();

    const std::vector<std::int16_t> all = played();
    ASSERT_EQ(all.size(), 2u * 2 * 88200);
    const std::size_t half = 2 * 88200;
    long long loudPeak = 0;
    for (std::size_t i = 0; i < half; ++i) {
        loudPeak = std::max<long long>(loudPeak, std::abs(all[i]));
        // The same music, every sample scaled to 40 percent (rounded toward zero).
        ASSERT_EQ(all[half + i], all[i] * 40 / 100) << "sample " << i;
    }
    EXPECT_GT(loudPeak, 2000);
}

TEST_F(ModulePlayerTest, StopPausesAndFreeingSilences)
{
    audio::ModulePlayer player;
    ASSERT_TRUE(player.init(defaults()));
    player.load(makeEntry("tiny.it", writeIt(TinySong{})));
    player.play();
    device_->pull(20000);
    int order = 0, row = 0;
    player.position(order, row);
    const int before = order * 100 + row;
    EXPECT_GT(before, 0);

    player.stop();
    device_->pull(20000);
    player.position(order, row);
    EXPECT_EQ(order * 100 + row, before);  // stopped output: the music does not advance

    player.freeMusic();
    EXPECT_EQ(player.handle(), 0u);
    player.position(order, row);
    EXPECT_EQ(order + row, 0);
    player.freeOutput();
    EXPECT_FALSE(platform::audioDevice()->outputOpen());

    const std::vector<std::int16_t> all = played();
    ASSERT_EQ(all.size(), 2u * 40000);
    long long first = 0, second = 0;
    for (std::size_t i = 0; i < 40000; ++i) first += std::abs(all[i]);
    for (std::size_t i = 40000; i < all.size(); ++i) second += std::abs(all[i]);
    EXPECT_GT(first, 0);
    EXPECT_EQ(second, 0);
}

TEST_F(ModulePlayerTest, InitOpensTheOutputOnceAndASecondOutputFails)
{
    audio::ModulePlayer starter;
    ASSERT_TRUE(starter.init(defaults()));
    EXPECT_TRUE(starter.initialised());

    // Another player's init fails while the output runs; its music plays on it.
    audio::ModulePlayer title;
    EXPECT_FALSE(title.init(defaults()));
    title.load(makeEntry("tiny.s3m", writeS3m(TinySong{})));
    EXPECT_NE(title.handle(), 0u);
    title.play();
    device_->pull(44100);
    int order = 0, row = 0;
    title.position(order, row);
    EXPECT_GT(order * 100 + row, 0);

    // The title part releases the output without freeing its music first.
    title.stop();
    title.freeOutput();
    EXPECT_FALSE(platform::audioDevice()->outputOpen());

    // A second init on the same player answers true without touching the output.
    EXPECT_TRUE(starter.init(defaults()));
    EXPECT_FALSE(platform::audioDevice()->outputOpen());
    title.freeMusic();
}

TEST_F(ModulePlayerTest, EightBitMonoOutputIsHonoured)
{
    engine::EngineSettings settings = defaults();
    settings.sound16Bit = false;
    settings.soundStereo = false;
    audio::ModulePlayer player;
    ASSERT_TRUE(player.init(settings));
    player.load(makeEntry("tiny.s3m", writeS3m(TinySong{})));
    player.play();
    device_->pull(44100);
    player.freeOutput();
    const std::vector<std::int16_t> all = played();
    ASSERT_EQ(all.size(), 2u * 44100);
    std::set<std::int16_t> levels;
    for (std::size_t i = 0; i < all.size(); i += 2) {
        ASSERT_EQ(all[i], all[i + 1]) << "frame " << i / 2;  // mono on both sides
        levels.insert(all[i]);
    }
    EXPECT_GT(levels.size(), 8u);
    EXPECT_LE(levels.size(), 256u);  // 8-bit resolution
}

TEST_F(ModulePlayerTest, AModuleThatFailsToLoadPlaysNothing)
{
    audio::ModulePlayer player;
    ASSERT_TRUE(player.init(defaults()));
    std::vector<std::uint8_t> garbage(3000);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 7 + 3);
    std::vector<std::uint8_t> truncated = writeIt(TinySong{});
    truncated.resize(100);
    for (const auto& bytes : {garbage, truncated, std::vector<std::uint8_t>{}}) {
        EXPECT_TRUE(player.load(makeEntry("bad.it", bytes)));
        EXPECT_EQ(player.handle(), 0u);
        EXPECT_TRUE(player.play());
    }
    pack::PackEntry absent;
    EXPECT_TRUE(player.load(absent));
    EXPECT_EQ(player.handle(), 0u);
    device_->pull(10000);
    int order = -1, row = -1;
    player.position(order, row);
    EXPECT_EQ(order + row, 0);
    player.freeMusic();
    player.freeOutput();
    for (std::int16_t sample : played()) ASSERT_EQ(sample, 0);
}

// A module read ahead serves its own entry's next load and only that: a
// second load, or one after the modules are dropped, reads the entry's bytes
// as they are then. Two songs of the same size tell which was read: one plays
// its rows twice as fast as the other.
TEST_F(ModulePlayerTest, AModuleReadAheadServesOneLoadOfItsOwnEntry)
{
    TinySong fast;
    TinySong slow;
    slow.speed = 2 * fast.speed;
    const std::vector<std::uint8_t> fastBytes = writeS3m(fast);
    const std::vector<std::uint8_t> slowBytes = writeS3m(slow);
    ASSERT_EQ(fastBytes.size(), slowBytes.size());
    pack::PackEntry entry = makeEntry("ahead.s3m", fastBytes);
    const auto holdSong = [&entry](const std::vector<std::uint8_t>& bytes) {
        std::copy(bytes.begin(), bytes.end(), entry.bytes.begin());
    };

    audio::ModulePlayer player;
    ASSERT_TRUE(player.init(defaults()));
    // The row reached after a fresh load of the entry and a fifth of a second.
    const auto rowAfterLoad = [&] {
        player.load(entry);
        player.play();
        device_->pull(8820);
        int order = -1, row = -1;
        player.position(order, row);
        player.freeMusic();
        return row;
    };
    const int fastRow = rowAfterLoad();
    holdSong(slowBytes);
    const int slowRow = rowAfterLoad();
    ASSERT_GT(fastRow, slowRow);

    audio::loadAhead(entry);  // the slow song
    holdSong(fastBytes);
    EXPECT_EQ(rowAfterLoad(), slowRow);  // taken from ahead
    EXPECT_EQ(rowAfterLoad(), fastRow);  // read anew

    audio::loadAhead(entry);  // the fast song
    audio::dropLoadedAhead();
    holdSong(slowBytes);
    EXPECT_EQ(rowAfterLoad(), slowRow);

    pack::PackEntry other = makeEntry("other.s3m", fastBytes);
    audio::loadAhead(other);
    EXPECT_EQ(rowAfterLoad(), slowRow);  // not the other entry's module
    audio::dropLoadedAhead();
    player.freeOutput();
}

TEST(ModulePlayerWithoutDevice, InitFailsAndTheRestDoesNothing)
{
    platform::installAudioDevice(nullptr);
    audio::ModulePlayer player;
    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    EXPECT_FALSE(player.init(settings));
    EXPECT_TRUE(player.load(makeEntry("tiny.s3m", writeS3m(TinySong{}))));
    EXPECT_EQ(player.handle(), 0u);
    EXPECT_TRUE(player.play());
    audio::setOutputVolume(50);
    player.stop();
    player.freeMusic();
    player.freeOutput();
}

}  // namespace
