// End-to-end runs of the mp3dec tool.
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both output streams are joined, so a test can look for a message without knowing which one
// carried it.
struct ToolRun {
    int status;
    std::string output;  // standard output, then standard error
};

// The arguments go to a shell as they stand: redirections work, but a path with spaces would be
// split.
ToolRun run(const std::string& arguments, const fs::path& folder)
{
    const ProgramRun r = runShell(std::string(MP3DEC_PATH) + " " + arguments, folder);
    return {r.exitCode, r.out + r.err};
}

// A file that cannot be opened gives an empty vector, so the size checks in the tests catch
// missing output.
std::vector<std::uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts at the highest byte and shifts down to the lowest: 80 BB 00 00 becomes 0xBB80 = 48000.
// The caller makes sure that at + size lies inside the bytes.
std::uint32_t little(const std::vector<std::uint8_t>& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + std::size_t(i)];
    return value;
}

const std::string kStream = std::string(SORVANEL_TEST_DATA "/mp3-iso/l3-he_48khz.bit");

class Mp3dec : public testing::Test {
protected:
    // Declared before dir because members are initialised in order and dir reads its path. Each
    // test gets a new fixture and so its own folder.
    const ScratchFolder scratch_{"mp3dec"};
    const fs::path dir = scratch_.path();
};

TEST_F(Mp3dec, WaveAndRawHoldTheSameSamples)
{
    const fs::path wav = dir / "out.wav";
    const fs::path raw = dir / "out.raw";
    ASSERT_EQ(run(kStream + " " + wav.string(), dir).status, 0);
    ASSERT_EQ(run(kStream + " " + raw.string(), dir).status, 0);
    const auto waveBytes = readFile(wav);
    const auto rawBytes = readFile(raw);
    // The wave file is the raw data behind a 44-byte header, whose fields are checked at their
    // fixed offsets below.
    ASSERT_EQ(waveBytes.size(), rawBytes.size() + 44);
    EXPECT_EQ(std::string(waveBytes.begin(), waveBytes.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(waveBytes.begin() + 8, waveBytes.begin() + 16), "WAVEfmt ");
    // The stream itself is single channel, as the --info test shows, yet the output has two.
    EXPECT_EQ(little(waveBytes, 22, 2), 2u);      // channels
    EXPECT_EQ(little(waveBytes, 24, 4), 48000u);  // the stream's rate
    EXPECT_EQ(little(waveBytes, 34, 2), 16u);
    EXPECT_EQ(little(waveBytes, 40, 4), rawBytes.size());
    EXPECT_TRUE(std::equal(rawBytes.begin(), rawBytes.end(), waveBytes.begin() + 44));
    // One frame is 1152 samples * 2 channels * 2 bytes = 4608 bytes, so the output must end on a
    // whole frame.
    EXPECT_EQ(rawBytes.size() % 4608, 0u);
    EXPECT_GT(rawBytes.size(), 100000u);
}

TEST_F(Mp3dec, DashWritesRawToStandardOutput)
{
    const fs::path raw = dir / "out.raw";
    ASSERT_EQ(run(kStream + " " + raw.string(), dir).status, 0);
    // Standard error is dropped because run() would append it to the samples and break the
    // comparison.
    const ToolRun piped = run(kStream + " - 2>/dev/null", dir);
    ASSERT_EQ(piped.status, 0);
    const auto rawBytes = readFile(raw);
    EXPECT_EQ(piped.output, std::string(rawBytes.begin(), rawBytes.end()));
}

TEST_F(Mp3dec, InfoPrintsTheFirstHeaderAndFrameCount)
{
    const ToolRun info = run(kStream + " --info", dir);
    ASSERT_EQ(info.status, 0);
    EXPECT_NE(info.output.find("version: MPEG-1"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("layer: 3"), std::string::npos);
    EXPECT_NE(info.output.find("mode: single channel"), std::string::npos);
    EXPECT_NE(info.output.find("sample rate: 48000 Hz"), std::string::npos);
    EXPECT_NE(info.output.find("frames: 150"), std::string::npos);
    EXPECT_NE(info.output.find("id3v1: none"), std::string::npos);
}

TEST_F(Mp3dec, FailuresNameTheFileAndExitNonZero)
{
    // Mistakes on the command line exit with exactly 2; for the failures further down any non-zero
    // status will do.
    const ToolRun usage = run("", dir);
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.output.find("usage: mp3dec"), std::string::npos);
    EXPECT_EQ(run(kStream + " a.raw b.raw", dir).status, 2);
    EXPECT_EQ(run(kStream + " --bogus", dir).status, 2);

    const ToolRun missing = run((dir / "missing.mp3").string() + " " + (dir / "x.raw").string(), dir);
    EXPECT_NE(missing.status, 0);
    EXPECT_NE(missing.output.find("missing.mp3"), std::string::npos);

    const fs::path text = dir / "notes.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // tool runs.
    std::ofstream(text) << "no audio here";
    const ToolRun garbage = run(text.string() + " " + (dir / "x.raw").string(), dir);
    EXPECT_NE(garbage.status, 0);
    EXPECT_NE(garbage.output.find("notes.txt"), std::string::npos);

    // The input is good here; the output fails because its parent folders do not exist.
    const ToolRun unwritable = run(kStream + " " + (dir / "no" / "such" / "dir.wav").string(), dir);
    EXPECT_NE(unwritable.status, 0);
    EXPECT_NE(unwritable.output.find("dir.wav"), std::string::npos);
}

}  // namespace
