// The program's sound wiring, run as a user would: a capture carries a sound
// track pulled frame by frame, and a desktop without an audio device plays
// silently with one line on standard error.
#include "tests/audio/AudioTestSupport.h"

namespace {

class DemoSoundTest : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::create_symlink(SORVANEL_DATA_PACK, folder_ / "DATA.XBQ"); }
    const ScratchFolder scratch_{"demo-sound"};
    const std::filesystem::path folder_ = scratch_.path();
};

TEST_F(DemoSoundTest, ACaptureCarriesASoundTrackAsLongAsItsFrames)
{
    const std::string video = (folder_ / "capture.mp4").string();
    const ProgramRun capture = runShell(
        "cd '" + folder_.string() + "' && '" SORVANEL_PATH "' --capture " + video + " --fps 24 --frames 36", folder_);
    ASSERT_EQ(capture.exitCode, 0) << capture.err;

    const ProgramRun probe = runProgram(
        {"ffprobe", "-v", "error", "-show_entries", "stream=codec_type,duration", "-of", "csv=p=0", video}, folder_);
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_NE(probe.out.find("video,1.5"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("audio,1.5"), std::string::npos) << probe.out;

    // Only the video is left behind: no temporary video or sound track.
    std::vector<std::string> left;
    for (const auto& item : std::filesystem::directory_iterator(folder_)) left.push_back(item.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"DATA.XBQ", "capture.mp4"}));
}

TEST_F(DemoSoundTest, WithoutAnAudioDeviceTheDemoSaysSoOnceAndPlays)
{
    // ALSA asked for a device that does not exist: the sound library's own
    // complaints are kept off the terminal.
    const ProgramRun run =
        runProgram({"/bin/sh", "-c",
                    "cd '" + folder_.string() +
                        "' && xvfb-run -a -n 160 -s '-screen 0 1024x768x24' '" SORVANEL_PATH "' --windowed --frames 3"},
                   folder_, {"SDL_AUDIODRIVER=alsa", "AUDIODEV=sorvanel_no_such_device"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string line = "sorvanel: no audio device (";
    const auto at = run.err.find(line);
    ASSERT_NE(at, std::string::npos) << run.err;
    EXPECT_EQ(run.err.find(line, at + 1), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("); playing without sound\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("ALSA lib"), std::string::npos) << run.err;
}

}  // namespace
