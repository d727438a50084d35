// playtrack run as a user would, offline into WAV files.
#include "audio/Mp3Stream.h"
#include "tests/audio/AudioTestSupport.h"
#include "tests/audio/ModuleFixture.h"
#include "tests/audio/Mp3Fixture.h"

#include <libopenmpt/libopenmpt.hpp>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Runs the program as a separate process on files in a scratch folder; the tests judge it by exit
// code, printed text and the WAV files it leaves.
class PlaytrackTest : public ::testing::Test {
protected:
    ProgramRun playtrack(std::vector<std::string> args)
    {
        args.insert(args.begin(), PLAYTRACK_PATH);
        return runProgram(std::move(args), folder_);
    }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const std::filesystem::path path = folder_ / name;
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the path is handed to another process.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    const ScratchFolder scratch_{"playtrack"};
    // Must stay below scratch_: members are initialised in declaration order and this one reads
    // it.
    const std::filesystem::path folder_ = scratch_.path();
};

TEST_F(PlaytrackTest, AModulePlaysOnceThroughWithItsPositions)
{
    const TinySong song;
    const std::vector<std::uint8_t> bytes = writeS3m(song);
    const std::string wav = (folder_ / "out.wav").string();
    const ProgramRun run = playtrack({write("tiny.s3m", bytes), "--wav", wav, "--positions"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // One line per row, every row of the three orders once, each at its time.
    std::istringstream lines(run.out);
    double seconds = 0;
    int order = 0, row = 0, count = 0;
    while (lines >> seconds >> order >> row) {
        EXPECT_EQ(order, count / song.rowsPerPattern);
        EXPECT_EQ(row, count % song.rowsPerPattern);
        EXPECT_NEAR(seconds, count * framesPerRow(song) / 44100.0, 0.008) << order << " " << row;
        ++count;
    }
    // Catches output that stops early, which the loop alone would accept.
    EXPECT_EQ(count, 3 * song.rowsPerPattern);
    // Pins the exact text, three decimals included, since reading through the stream accepts other
    // number formats.
    EXPECT_EQ(run.out.substr(0, 10), "0.000 0 0\n");

    // What the device played: libopenmpt's own rendering of the whole song.
    const std::vector<std::int16_t> played = readDeviceWav(wav);
    const double songFrames = 3 * song.rowsPerPattern * framesPerRow(song);
    // 24 rows of 2205 frames make 52920; the tolerance allows for a small difference at the end of
    // the song.
    EXPECT_NEAR(static_cast<double>(played.size() / 2), songFrames, 400.0);
    openmpt::module reference(bytes.data(), bytes.size());
    // Dither adds noise to the 16-bit output, and the sample-by-sample comparison needs it off.
    reference.ctl_set_integer("dither", 0);
    std::vector<std::int16_t> expected(played.size());
    // The reference does not repeat, so it may return fewer frames than asked for; only those are
    // compared.
    const std::size_t rendered = reference.read_interleaved_stereo(44100, expected.size() / 2, expected.data());
    // Without this, an empty rendering would pass the loop below unchecked.
    ASSERT_GT(rendered, 0u);
    for (std::size_t i = 0; i < rendered * 2; ++i) ASSERT_EQ(played[i], expected[i]) << "sample " << i;
}

TEST_F(PlaytrackTest, SecondsLimitsTheSoundAndAFolderServesAsThePack)
{
    write("tiny.it", writeIt(TinySong{}));
    const std::string wav = (folder_ / "limited.wav").string();
    // The module is given by bare name, to be found in the folder passed with --data. The song
    // lasts only 1.2 s, so 7.5 s needs several passes.
    const ProgramRun run = playtrack({"--data", folder_.string(), "tiny.it", "--wav", wav, "--seconds", "7.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::int16_t> played = readDeviceWav(wav);
    // 7.5 * 44100 = 330750 frames, two samples each.
    EXPECT_EQ(played.size(), 2u * 330750);  // looped on past the song's end, to the exact frame
    // Positions are printed only on request, and this run does not ask for them.
    EXPECT_TRUE(run.out.empty());
}

// Threads that keep every core busy while they live.
class BusyMachine {
public:
    BusyMachine()
    {
        for (int i = 0; i < 4; ++i)
            threads_.emplace_back([this] {
                while (!done_.load()) spins_.fetch_add(1, std::memory_order_relaxed);
            });
    }
    ~BusyMachine()
    {
        // The flag has to be set before joining, or the threads would spin for ever; destroying
        // them unjoined would end the process.
        done_ = true;
        for (std::thread& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> done_{false};
    std::atomic<std::uint64_t> spins_{0};
    std::vector<std::thread> threads_;
};

// The offline render runs on a virtual clock: rendered on an idle and on a
// busy machine, the files are the same bytes, and they hold the decoder's
// samples for every batch the player plays (the batch that meets the end of
// the data is not played), with no silence before or after.
TEST_F(PlaytrackTest, AnMp3PlaysThroughThePlayer)
{
    const std::vector<std::uint8_t> track = encodeTone(44100, 2, 44100);
    const std::string mp3 = write("tone.mp3", track);
    const std::string wav = (folder_ / "tone.wav").string(), busyWav = (folder_ / "busy.wav").string();
    const ProgramRun run = playtrack({mp3, "--wav", wav});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    {
        // Lives only for this block, so the load covers the second run and ends before the
        // comparisons, also when an assertion returns early.
        const BusyMachine busy;
        const ProgramRun busyRun = playtrack({mp3, "--wav", busyWav});
        ASSERT_EQ(busyRun.exitCode, 0) << busyRun.err;
    }
    // Compares the whole files, headers included.
    EXPECT_EQ(readText(wav), readText(busyWav));

    audio::Mp3Stream stream;
    ASSERT_TRUE(stream.open("Mem", true, static_cast<std::uint32_t>(track.size()), track.data()));
    std::vector<std::int16_t> decoded, frame(audio::Mp3Stream::kMaxFrameSamples);
    int frames = 0;
    do {
        stream.decodeFrame(frame.data());
        decoded.insert(decoded.end(), frame.begin(), frame.begin() + stream.frameOutputSamples());
        ++frames;
    } while (stream.nextFrame() == 1);
    stream.close();

    // For example, 41 decoded frames give 40 / 4 = 10 batches, and the final frame goes unheard.
    const std::size_t batches = static_cast<std::size_t>(frames - 1) / 4;
    const std::vector<std::int16_t> played = readDeviceWav(wav);
    // A frame is 1152 samples on two channels, 2304 entries. The exact size also keeps the loop
    // below inside decoded, since the batches cover at most frames - 1 frames.
    ASSERT_EQ(played.size(), batches * 4 * 2304);
    for (std::size_t i = 0; i < played.size(); ++i) ASSERT_EQ(played[i], decoded[i]) << "sample " << i;
}

// Exit code 2 stands for a wrong command line, 1 for a file that cannot be read, decoded or
// written.
TEST_F(PlaytrackTest, BadInputIsNamedAndFails)
{
    const ProgramRun noArguments = playtrack({});
    EXPECT_EQ(noArguments.exitCode, 2);
    EXPECT_NE(noArguments.err.find("usage: playtrack"), std::string::npos);
    // a.it was never written, so getting 2 rather than 1 shows that the options are checked before
    // the file is opened.
    EXPECT_EQ(playtrack({"a.it", "--seconds", "soon"}).exitCode, 2);

    const std::string missing = (folder_ / "missing.it").string();
    const ProgramRun absent = playtrack({missing, "--wav", (folder_ / "x.wav").string()});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.err.find(missing + ": no such file"), std::string::npos) << absent.err;

    const std::string garbage = write("garbage.it", std::vector<std::uint8_t>(4000, 0x21));
    const ProgramRun unreadable = playtrack({garbage, "--wav", (folder_ / "y.wav").string()});
    EXPECT_EQ(unreadable.exitCode, 1);
    EXPECT_NE(unreadable.err.find("not a module"), std::string::npos) << unreadable.err;

    const std::string noise = write("noise.mp3", std::vector<std::uint8_t>(4000, 0x21));
    // Only the exit code is checked for MP3 data, not the message.
    EXPECT_EQ(playtrack({noise, "--wav", (folder_ / "z.wav").string()}).exitCode, 1);

    const std::string module = write("tiny.s3m", writeS3m(TinySong{}));
    // The module itself is good and the folder of the WAV does not exist, so only the output can
    // fail.
    const ProgramRun unwritable = playtrack({module, "--wav", (folder_ / "no-folder" / "out.wav").string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.err.find("out.wav"), std::string::npos) << unwritable.err;
}

}  // namespace
