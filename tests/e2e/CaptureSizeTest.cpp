// The program at other sizes: --size is checked and names itself when wrong,
// and a 1080p60 capture has the asked size and rate, its sound, and comes out
// the same byte for byte every time, through either GL.
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ProgramRun sorvanel(const ScratchFolder& folder, const std::string& arguments)
{
    return runShell("cd '" + folder.path().string() + "' && '" SORVANEL_PATH "' " + arguments, folder.path());
}

TEST(CaptureSize, SizesOutsideTheRangeAreUsageErrorsNamingTheSwitch)
{
    ScratchFolder folder("capture-size");
    for (const char* size : {"319x240", "640x239", "7681x480", "640x4321", "640", "640x", "x480", "640x480x2",
                             "-640x480", "640X480 ", "99999999999x480"}) {
        SCOPED_TRACE(size);
        const ProgramRun run = sorvanel(folder, std::string("--headless --frames 1 --size '") + size + "'");
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("--size"), std::string::npos) << run.err;
    }
    const ProgramRun missing = sorvanel(folder, "--headless --size");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("--size"), std::string::npos) << missing.err;
}

class CaptureThroughGl : public ::testing::TestWithParam<const char*> {};

TEST_P(CaptureThroughGl, A1080p60CaptureIsDeterministicWithItsSound)
{
    ScratchFolder folder("capture-size");
    std::filesystem::create_symlink(SORVANEL_DATA_PACK, folder / "DATA.XBQ");
    std::string first;
    for (const char* name : {"one.mp4", "two.mp4"}) {
        const ProgramRun run = sorvanel(folder, std::string("--capture ") + name +
                                                    " --size 1920x1080 --fps 60 --seconds 1 --gl " + GetParam());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::string video = readText(folder / name);
        ASSERT_FALSE(video.empty());
        if (first.empty())
            first = video;
        else
            EXPECT_TRUE(video == first) << "two captures differ";
    }
    const ProgramRun probe = runProgram({"ffprobe", "-v", "error", "-show_entries",
                                         "stream=codec_type,codec_name,width,height,r_frame_rate,nb_frames", "-of",
                                         "csv=p=0", (folder / "one.mp4").string()},
                                        folder.path());
    ASSERT_EQ(probe.exitCode, 0) << probe.err;
    EXPECT_NE(probe.out.find("h264,video,1920,1080,60/1,60"), std::string::npos) << probe.out;
    EXPECT_NE(probe.out.find("aac,audio"), std::string::npos) << probe.out;
}

INSTANTIATE_TEST_SUITE_P(Gl, CaptureThroughGl, ::testing::Values("compat", "es"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
