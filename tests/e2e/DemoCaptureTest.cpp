// The whole demo run as a user would, captured to a video on the virtual
// clock from the build's own DATA.XBQ: each part shows in its time, the
// sound track carries music, a stop ends it cleanly, and a missing pack is
// reported and fails the run.
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640, kHeight = 480;
constexpr int kBandTop = 60, kBandBottom = 420;

class DemoCapture : public testing::Test {
protected:
    void SetUp() override { fs::create_symlink(SORVANEL_DATA_PACK, folder_ / "DATA.XBQ"); }

    // Runs the demo in the folder, as "cd folder && sorvanel ARGS".
    ProgramRun demo(const std::string& arguments)
    {
        return runShell("cd '" + folder_.string() + "' && '" SORVANEL_PATH "' " + arguments, folder_);
    }

    // RGB bytes of the video's frame at `seconds`.
    std::string frameAt(const fs::path& video, double seconds)
    {
        const ProgramRun run =
            runProgram({"ffmpeg", "-v", "error", "-ss", std::to_string(seconds), "-i", video.string(), "-frames:v", "1",
                        "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
                       folder_);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    // RGB bytes of the video's last frame: the frames of its last second, of
    // which the last is kept.
    std::string lastFrame(const fs::path& video)
    {
        const ProgramRun run = runProgram(
            {"ffmpeg", "-v", "error", "-sseof", "-1", "-i", video.string(), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
            folder_);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::size_t frameBytes = std::size_t(kWidth * kHeight * 3);
        return run.out.size() >= frameBytes ? run.out.substr(run.out.size() - frameBytes) : std::string();
    }

    static double meanBrightness(const std::string& rgb, int top, int bottom)
    {
        if (rgb.size() != std::size_t(kWidth * kHeight * 3)) return -1;
        double sum = 0;
        for (std::size_t at = std::size_t(top * kWidth * 3); at < std::size_t(bottom * kWidth * 3); ++at)
            sum += static_cast<unsigned char>(rgb[at]);
        return sum / double((bottom - top) * kWidth * 3);
    }

    std::string probe(const fs::path& video, const std::string& entries)
    {
        const ProgramRun run =
            runProgram({"ffprobe", "-v", "error", "-show_entries", entries, "-of", "csv=p=0", video.string()}, folder_);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    const ScratchFolder scratch_{"demo-capture"};
    const fs::path folder_ = scratch_.path();
};

}  // namespace

// Story intro 0-27 s, title until its music ends (about 54 s later), cave
// about 59 s, closing about 40 s, then the scroller.
TEST_F(DemoCapture, PlaysEveryPartInOrderWithMusic)
{
    const fs::path video = folder_ / "demo.mp4";
    const ProgramRun run = demo("--capture demo.mp4 --fps 5 --seconds 185");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Not on a terminal: a progress line for every tenth of the 185 s, the
    // summary, and nothing else.
    EXPECT_EQ(run.err.find("capturing 0:18 of 3:05 (10 %), 93 frames, "), 0u) << run.err;
    EXPECT_NE(run.err.find("\ncapturing 3:05 of 3:05 (100 %), 925 frames, "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("\ncaptured demo.mp4: 3:05 of demo, "), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 11) << run.err;

    const std::string intro = frameAt(video, 3.0);
    EXPECT_GT(meanBrightness(intro, 225, 255), 3.0) << "a story line in the middle";
    EXPECT_LT(meanBrightness(intro, 0, 200), 0.5) << "on black";
    for (const double seconds : {45.0, 110.0, 150.0}) {
        SCOPED_TRACE("scene at " + std::to_string(seconds) + " s");
        const std::string frame = frameAt(video, seconds);
        EXPECT_GT(meanBrightness(frame, kBandTop + 2, kBandBottom - 2), 20.0) << "a lit scene in the band";
        EXPECT_LT(meanBrightness(frame, 0, kBandTop - 4), 2.0) << "black bars";
    }
    EXPECT_LT(meanBrightness(frameAt(video, 184.0), 0, kHeight), 0.5) << "the scroller starts on an empty screen";

    const std::string streams = probe(video, "stream=codec_type");
    EXPECT_NE(streams.find("audio"), std::string::npos) << streams;
    const ProgramRun volume = runProgram(
        {"ffmpeg", "-v", "info", "-i", video.string(), "-vn", "-af", "volumedetect", "-f", "null", "-"}, folder_);
    const auto at = volume.err.find("mean_volume: ");
    ASSERT_NE(at, std::string::npos) << volume.err;
    EXPECT_GT(std::atof(volume.err.c_str() + at + 13), -35.0) << "music, not silence";
}

// A stop during the title part skips the remaining parts' loops, but the
// white frame between the cave and the closing scene is still presented:
// it is the last frame of the capture.
TEST_F(DemoCapture, StopDuringTheTitleEndsOnTheWhiteFrame)
{
    const fs::path video = folder_ / "stopped.mp4";
    const ProgramRun run = demo("--capture stopped.mp4 --fps 5 --seconds 35");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const double duration = std::atof(probe(video, "format=duration").c_str());
    EXPECT_NEAR(duration, 35.2, 0.3);
    EXPECT_GT(meanBrightness(lastFrame(video), 0, kHeight), 250.0);
}

TEST_F(DemoCapture, AMissingPackIsReportedAndFailsTheRun)
{
    fs::remove(folder_ / "DATA.XBQ");
    const ProgramRun run = demo("--headless --frames 5");
    EXPECT_EQ(run.exitCode, 1);
    // The message names every place the program looked, the working folder first.
    EXPECT_NE(run.err.find("sorvanel: DATA.XBQ not found; looked in:\n  " + folder_.string() + "\n"), std::string::npos)
        << run.err;
}
