// A capture to a folder: numbered PNG pictures and sound.wav on the virtual
// clock, frame for frame the pictures the video capture encodes, the same
// bytes every time, and a folder that cannot be made failing the run.
#include "formats/Png.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320, kHeight = 240, kFps = 5, kFrames = 45;

std::string pictureName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%06d.png", index);
    return name;
}

// The picture's RGB bytes; empty when it is not a PNG of the capture's size.
std::string decode(const fs::path& path)
{
    const std::string bytes = readText(path);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                  int(bytes.size()), &width, &height, &channels, 3);
    if (!pixels) return {};
    std::string rgb(reinterpret_cast<const char*>(pixels), std::size_t(width * height * 3));
    stbi_image_free(pixels);
    return width == kWidth && height == kHeight ? rgb : std::string();
}

double psnr(const std::string& a, const std::string& b)
{
    if (a.size() != b.size() || a.empty()) return 0.0;
    double squared = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = double(static_cast<unsigned char>(a[i])) - double(static_cast<unsigned char>(b[i]));
        squared += d * d;
    }
    if (squared == 0.0) return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (squared / double(a.size())));
}

double meanBrightness(const std::string& rgb)
{
    double sum = 0;
    for (const char c : rgb) sum += static_cast<unsigned char>(c);
    return rgb.empty() ? -1.0 : sum / double(rgb.size());
}

std::uint32_t le32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + std::size_t(i)]);
    return value;
}

class CaptureFolder : public testing::Test {
protected:
    void SetUp() override { fs::create_symlink(SORVANEL_DATA_PACK, folder_ / "DATA.XBQ"); }

    ProgramRun demo(const std::string& arguments)
    {
        return runShell("cd '" + folder_.string() + "' && '" SORVANEL_PATH "' " + arguments, folder_);
    }

    const ScratchFolder scratch_{"capture-folder"};
    const fs::path folder_ = scratch_.path();
};

}  // namespace

TEST(PngEncoding, DecodesToTheFramesColoursWithoutItsAlpha)
{
    std::vector<std::uint8_t> rgba(std::size_t(kWidth * kHeight * 4));
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = std::uint8_t(i * 7 + i / 1280);
    const formats::Bytes png = formats::encodePngRgb(rgba.data(), kWidth, kHeight);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load_from_memory(png.data(), int(png.size()), &width, &height, &channels, 0);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    ASSERT_EQ(channels, 3);
    int differing = 0;
    for (std::size_t p = 0; p < std::size_t(kWidth * kHeight); ++p)
        for (std::size_t c = 0; c < 3; ++c) differing += pixels[p * 3 + c] != rgba[p * 4 + c];
    stbi_image_free(pixels);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(formats::encodePngRgb(nullptr, kWidth, kHeight).empty());
}

// The folder does not exist yet and is named with a trailing separator.
TEST_F(CaptureFolder, WritesNumberedPicturesAndTheSoundFrameForFrameAsTheVideo)
{
    const std::string common = " --size 320x240 --fps 5 --frames " + std::to_string(kFrames);
    const ProgramRun run = demo("--capture frames/" + common);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("\ncaptured frames/: 0:09 of demo, 45 frames, "), std::string::npos) << run.err;
    const fs::path frames = folder_ / "frames";
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(frames)) pictures += entry.path().extension() == ".png";
    EXPECT_EQ(pictures, kFrames);

    const ProgramRun video = demo("--capture show.mp4" + common);
    ASSERT_EQ(video.exitCode, 0) << video.err;
    const ProgramRun decoded = runProgram(
        {"ffmpeg", "-v", "error", "-i", (folder_ / "show.mp4").string(), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"},
        folder_);
    ASSERT_EQ(decoded.exitCode, 0) << decoded.err;
    const std::size_t frameBytes = std::size_t(kWidth * kHeight * 3);
    ASSERT_EQ(decoded.out.size(), frameBytes * kFrames);
    for (int index = 0; index < kFrames; ++index) {
        SCOPED_TRACE(pictureName(index));
        const std::string picture = decode(frames / pictureName(index));
        ASSERT_EQ(picture.size(), frameBytes);
        // The video's frames are the same pictures through a lossy encoder.
        EXPECT_GT(psnr(picture, decoded.out.substr(frameBytes * std::size_t(index), frameBytes)), 30.0);
        if (index == 40) {
            EXPECT_GT(meanBrightness(picture), 1.0) << "the intro's second line at 8 s";
        }
    }

    const std::string wav = readText(frames / "sound.wav");
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(le32(wav, 24), 44100u);
    EXPECT_EQ(le32(wav, 32) & 0xFFFF, 4u) << "16-bit stereo frames";
    EXPECT_EQ(le32(wav, 40), std::uint32_t(kFrames * 44100 / kFps * 4)) << "exactly the frames' share of sound";
    EXPECT_EQ(wav.size(), 44u + le32(wav, 40));
    EXPECT_NE(wav.find_first_not_of('\0', 44), std::string::npos) << "the intro's track, not silence";
}

// An existing folder named without a separator: the pictures of a longer
// capture made there before are replaced, other files stay, and the bytes
// are those of the first capture.
TEST_F(CaptureFolder, AnExistingFolderGetsTheSameBytesAndLosesOnlyOldPictures)
{
    const ProgramRun first = demo("--capture first/ --size 320x240 --fps 5 --frames 6");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const fs::path again = folder_ / "again";
    fs::create_directory(again);
    std::ofstream(again / "000099.png") << "old";
    std::ofstream(again / "notes.txt") << "mine";
    const ProgramRun second = demo("--capture again --size 320x240 --fps 5 --frames 6");
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_FALSE(fs::exists(again / "000099.png"));
    EXPECT_EQ(readText(again / "notes.txt"), "mine");
    for (const std::string name : {"000000.png", "000003.png", "000005.png", "sound.wav"})
        EXPECT_EQ(readText(again / name), readText(folder_ / "first" / name)) << name;
    EXPECT_FALSE(fs::exists(again / "000006.png"));
}

TEST_F(CaptureFolder, AFolderThatCannotBeMadeFailsTheRunNamingIt)
{
    const ProgramRun run = demo("--capture DATA.XBQ/frames/ --frames 3");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("sorvanel: cannot capture to DATA.XBQ/frames/: cannot make the folder"), std::string::npos)
        << run.err;
}
