// The generated modules load in libopenmpt, have the layout and timing the
// demo's parts rely on, and play at sound levels without clipping or gaps.
#include "content/Scenes.h"
#include "content/Songs.h"
#include "tests/content/ContentFixture.h"

#include <libopenmpt/libopenmpt.hpp>

#include <cmath>

namespace {

// The file's bytes can go when this returns, since libopenmpt does not need them once the module
// is constructed. Data it cannot load makes the constructor throw, which fails the test.
openmpt::module load(const std::string& name)
{
    const formats::Bytes data = readContentFile(name);
    return openmpt::module(data);
}

// The peak covers the whole rendering, while loudness is kept second by second so a gap cannot
// hide in the average.
struct Levels {
    float peak = 0;
    std::vector<double> rmsPerSecond;
};

// Renders from the module's current position in blocks of one second; a fraction of a second in
// the length is dropped, so 22.7 gives 22 blocks.
Levels render(openmpt::module& module, double seconds)
{
    Levels levels;
    std::vector<float> buffer(2 * 44100);
    for (int s = 0; s < static_cast<int>(seconds); ++s) {
        const size_t frames = module.read_interleaved_stereo(44100, 44100, buffer.data());
        double energy = 0;
        for (size_t i = 0; i < 2 * frames; ++i) {
            levels.peak = std::max(levels.peak, std::fabs(buffer[i]));
            energy += static_cast<double>(buffer[i]) * buffer[i];
        }
        // Dividing by the frames really delivered keeps a short last block from looking quieter. A
        // block with none, after the song's end, counts as 0 and later fails as silence.
        levels.rmsPerSecond.push_back(frames ? std::sqrt(energy / (2.0 * static_cast<double>(frames))) : 0.0);
    }
    return levels;
}

void expectMusicThroughout(openmpt::module& module, double seconds)
{
    const Levels levels = render(module, seconds);
    EXPECT_LT(levels.peak, 1.0f) << "no clipping";
    for (size_t s = 0; s < levels.rmsPerSecond.size(); ++s)
        EXPECT_GT(levels.rmsPerSecond[s], 0.01) << "silence at second " << s;
}

}  // namespace

TEST(GeneratedModules, TitleMusicCutsOnTheCueRows)
{
    openmpt::module module = load("intro_two.mo3");
    EXPECT_EQ(module.get_metadata("type"), "it");
    ASSERT_GE(module.get_num_orders(), 11);
    for (int order = 0; order < module.get_num_orders(); ++order)
        EXPECT_EQ(module.get_pattern_num_rows(module.get_order_pattern(order)), 64);
    // In these four orders the accent channel must have a note on each cue row and none on the
    // other rows; 0 means an empty cell.
    for (int order = 5; order <= 8; ++order) {
        const int pattern = module.get_order_pattern(order);
        for (int row = 0; row < 64; ++row) {
            const int note = module.get_pattern_row_channel_command(pattern, row, content::TitleAccentChannel,
                                                                    openmpt::module::command_note);
            const bool cue = std::find(std::begin(content::TitleCueRows), std::end(content::TitleCueRows), row) !=
                             std::end(content::TitleCueRows);
            EXPECT_EQ(note != 0, cue) << "order " << order << " row " << row;
        }
    }
}

TEST(GeneratedModules, TitleMusicEndsWithTheTitleScene)
{
    openmpt::module module = load("intro_two.mo3");
    // The logo ends at frame 680, which at 30 frames a second is 22.67 s.
    const double logoEnd = 680.0 / 30;
    // Seeking returns the time of the position reached, so the seek itself serves to ask when an
    // order starts.
    EXPECT_GT(module.set_position_order_row(5, 0), logoEnd) << "the cuts start after the logo has gone";
    EXPECT_NEAR(module.set_position_order_row(10, 0), content::TitleLastFrame / 30.0, 2.0);
    // The seeks above moved the module, so it goes back to the start before rendering.
    module.set_position_seconds(0);
    expectMusicThroughout(module, module.get_duration_seconds() - 2);
}

TEST(GeneratedModules, MainMusicCoversCaveAndClosingScenes)
{
    openmpt::module module = load("Mukke.it");
    EXPECT_EQ(module.get_metadata("type"), "it");
    // The music is counted from frame 100 of the cave, so those frames are taken off before
    // converting to seconds.
    const double caveSeconds = (content::CaveLastFrame - 100) / 30.0;
    const double closingSeconds = content::ClosingLastFrame / 30.0;
    EXPECT_GE(module.get_duration_seconds(), caveSeconds + closingSeconds + 2);
    EXPECT_NEAR(module.set_position_order_row(8, 0), caveSeconds, 1.0) << "the hall music starts at the white frame";
    module.set_position_seconds(0);
    expectMusicThroughout(module, caveSeconds + closingSeconds);
}

TEST(GeneratedModules, ScrollerMusicLoops)
{
    openmpt::module module = load("scroller.s3m");
    EXPECT_EQ(module.get_metadata("type"), "s3m");
    const double length = module.get_duration_seconds();
    EXPECT_GT(length, 20.0);
    // -1 repeats without end. Otherwise the song would stop after one pass and the rendering,
    // which crosses the loop point twice, would find silence.
    module.set_repeat_count(-1);
    expectMusicThroughout(module, 2 * length + 5);
}

TEST(GeneratedModules, VantlePlays)
{
    openmpt::module module = load("vantle.it");
    EXPECT_EQ(module.get_metadata("type"), "it");
    EXPECT_GT(module.get_duration_seconds(), 20.0);
    expectMusicThroughout(module, module.get_duration_seconds() - 2);
}
