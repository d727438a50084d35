#include "demo/internal/StoryIntroPart.h"
#include "pack/ResourcePack.h"
#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessAudio.h"
#include "tests/support/GlTest.h"
#include "tests/support/ScratchFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Eight silent MPEG-1 Layer III frames: 128 kbit/s, 44100 Hz, stereo, 417 bytes each.
Bytes silentTrack()
{
    Bytes track;
    for (int frame = 0; frame < 8; ++frame) {
        const Bytes one = {0xFF, 0xFB, 0x90, 0x00};
        track.insert(track.end(), one.begin(), one.end());
        track.resize(track.size() + 413, 0);
    }
    return track;
}

class StoryIntroGlTest : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        std::string error;
        platform::installAudioDevice(platform::HeadlessAudioDevice::create({}, error));
    }

    void TearDown() override
    {
        part_.reset();
        platform::installAudioDevice(nullptr);
        GlTest::TearDown();
    }

    // Loads a fresh intro from a folder pack holding `name` with `bytes`.
    demo::StoryIntroPart& loadWith(const std::string& name, const Bytes& bytes)
    {
        if (part_) part_->releaseFont();
        part_ = std::make_unique<demo::StoryIntroPart>();
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        pack::ResourcePack pack(&engine);
        const char* names[] = {name.c_str()};
        EXPECT_TRUE(pack.open(pack::LooseFiles, folder_.string().c_str(), names, 1));
        EXPECT_TRUE(part_->load(pack, engine));
        return *part_;
    }

    struct Lit {
        int left = 1 << 30;
        int top = 1 << 30;
        int bottom = -1;
        int brightest = 0;
    };
    Lit lit() const
    {
        const std::vector<std::uint8_t> frame = pixels();
        Lit area;
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x) {
                const std::uint8_t red =
                    frame[(static_cast<size_t>(y) * static_cast<size_t>(width()) + static_cast<size_t>(x)) * 4];
                if (red == 0) continue;
                area.left = std::min(area.left, x);
                area.top = std::min(area.top, y);
                area.bottom = std::max(area.bottom, y);
                area.brightest = std::max<int>(area.brightest, red);
            }
        return area;
    }

    const ScratchFolder scratch_{"story-intro"};
    const fs::path folder_ = scratch_.path();
    std::unique_ptr<demo::StoryIntroPart> part_;
};

TEST_P(StoryIntroGlTest, AMissingOrUndecodableTrackGivesASilentIntroThatStillDraws)
{
    const struct {
        const char* name;
        Bytes bytes;
        int state;
    } cases[] = {
        {"Other.bin", {1, 2, 3}, audio::Mp3Player::Empty},
        {"Intro_One.mp3", Bytes(2000, 0x55), audio::Mp3Player::Empty},
        {"Intro_One.mp3", silentTrack(), audio::Mp3Player::Loaded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::to_string(c.bytes.size()));
        demo::StoryIntroPart& part = loadWith(c.name, c.bytes);
        EXPECT_EQ(part.player().state(), c.state);
        engine.clear(engine::ClearMode::ColorAndDepth);
        part.draw(0.0f);
        EXPECT_EQ(lit().brightest, 255);
        part.player().release();
        EXPECT_EQ(part.player().state(), audio::Mp3Player::Empty);
        fs::remove(folder_ / c.name);
    }
    part_->releaseFont();
}

TEST_P(StoryIntroGlTest, LinesSitInTheMiddleAndTheLastFadesToGrey)
{
    demo::StoryIntroPart& part = loadWith("Intro_One.mp3", {});
    const struct {
        float t;
        int left;
        int brightest;
    } cases[] = {
        {0.0f, 160, 255},    // x = -0.5
        {300.0f, 198, 255},  // two lines, the wider one from x = -0.38
        {785.0f, 154, 128},  // x = -0.52, grey 0.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        engine.clear(engine::ClearMode::ColorAndDepth);
        part.draw(c.t);
        const Lit area = lit();
        EXPECT_NEAR(area.left, c.left, 3);
        EXPECT_NEAR(area.brightest, c.brightest, 2);
        EXPECT_GT(area.top, height() / 2 - 24);  // in the middle band, the baseline at y = 0
        EXPECT_LE(area.bottom, height() / 2 + 8);
    }
    part.releaseFont();
}

INSTANTIATE_TEST_SUITE_P(Gl, StoryIntroGlTest, bothGlImplementations(), glTestName);

}  // namespace
