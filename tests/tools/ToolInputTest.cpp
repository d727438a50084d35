// The command-line tools (xbq, mp3dec, lwinfo, lwview, playtrack) run for
// real on bad input: folders and devices where files belong, empty and
// damaged files, a standard output that cannot be written, output paths that
// cannot be created, file names that begin with "-". Each case must end with
// the expected exit status (never a crash) and say the right reason, once.
#include "formats/Lwo2Writer.h"
#include "tests/audio/ModuleFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"
#include "tools/xbq/PackWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A scene the scene reader takes: timing and one camera, no objects.
std::string sceneText()
{
    return "LWSC\r\n3\r\nFramesPerSecond 30\r\nPreviewLastFrame 60\r\nAddCamera\r\nCameraName Eye\r\n";
}

Bytes squareObject()
{
    return formats::Lwo2Writer()
        .tags({"Square"})
        .layer(0, 0, {0, 0, 0}, "")
        .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
        .polygons({{0, 1, 2, 3}})
        .polygonTags({{0, 0}})
        .file();
}

// Bytes that are not audio: a few chance frame headers, far apart.
Bytes noise(std::size_t size)
{
    std::mt19937 random(7);
    Bytes bytes(size);
    for (auto& byte : bytes) byte = std::uint8_t(random());
    return bytes;
}

Bytes pack(const std::vector<tools::RecordLayout>& records)
{
    Bytes archive;
    std::string error;
    EXPECT_TRUE(tools::layoutPack(records, archive, error)) << error;
    return archive;
}

tools::RecordLayout record(const std::string& name, const Bytes& bytes)
{
    tools::RecordLayout layout;
    layout.name.assign(name.begin(), name.end());
    layout.name.push_back(0);
    layout.size = std::uint32_t(bytes.size());
    layout.stored = bytes;
    return layout;
}

struct Case {
    const char* command;  // a shell command line run in the scratch folder; $XBQ etc. are the tools
    int exitCode;
    std::vector<const char*> says;  // each on standard output or error exactly once
    const char* neverSays = nullptr;
};

class ToolInput : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(folder_ / "dir");
        write("empty.lws", {});
        write("notes.txt", bytesOf("just some words\n"));
        write("square.lwo", squareObject());
        write("-square.lwo", squareObject());
        write("song.s3m", writeS3m(TinySong{}));
        write("-song.s3m", writeS3m(TinySong{}));
        write("noise.bin", noise(256 * 1024));
        write("ok.XBQ", pack({record("notes.txt", bytesOf("some words"))}));
        tools::RecordLayout damaged = record("junk.bin", Bytes(64, 0x5A));
        damaged.checksum = 1;
        write("bad.XBQ", pack({record("x.lws", bytesOf(sceneText())), damaged}));
        // A scene folder where other files begin with the scene's name: the
        // exact name has to win however the folder lists them.
        write("scene/x.lws", bytesOf(sceneText()));
        for (const char* decoy : {"x.lws_0.png", "x.lws_1.png", "x.lws_2.png", "X.LWS_3.png", "x.lws.bak", "x.lwsx"})
            write(std::string("scene/") + decoy, bytesOf("\x89PNG\r\n\x1a\n not a scene"));
    }

    void write(const std::string& name, const Bytes& bytes)
    {
        fs::create_directories((folder_ / name).parent_path());
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }

    void check(const Case& c)
    {
        const ProgramRun run = runProgram({"/bin/sh", "-c", "cd \"$SCRATCH\" && " + std::string(c.command)},
                                          folder_.path(), environment());
        const std::string said = run.out + run.err;
        EXPECT_EQ(run.exitCode, c.exitCode) << c.command << "\n" << said;
        for (const char* text : c.says) {
            const std::size_t first = said.find(text);
            EXPECT_NE(first, std::string::npos) << c.command << ": should say " << text << "\n" << said;
            if (first != std::string::npos) {
                EXPECT_EQ(said.find(text, first + 1), std::string::npos) << c.command << ": says twice " << text;
            }
        }
        if (c.neverSays) {
            EXPECT_EQ(said.find(c.neverSays), std::string::npos) << c.command << "\n" << said;
        }
    }

    std::vector<std::string> environment() const
    {
        return {"SCRATCH=" + folder_.path().string(), std::string("XBQ=") + XBQ_PATH,
                std::string("MP3DEC=") + MP3DEC_PATH, std::string("LWINFO=") + LWINFO_PATH,
                std::string("LWVIEW=") + LWVIEW_PATH, std::string("PLAYTRACK=") + PLAYTRACK_PATH,
                std::string("STREAM=") + MP3_STREAM};
    }

    ScratchFolder folder_{"tool-input"};
};

constexpr const char* kFull = "standard output: No space left on device";
constexpr const char* kFolder = "dir: not a regular file (a folder)";

TEST_F(ToolInput, FoldersDevicesAndEmptyFilesAreRefusedWithTheirReason)
{
    const Case cases[] = {
        {"$LWINFO dir", 1, {kFolder}},
        {"$LWINFO /dev/zero", 1, {"/dev/zero: not a regular file"}},
        {"$LWINFO empty.lws", 1, {"empty.lws: empty file"}, "LWO2"},
        {"$LWINFO notes.txt", 1, {"notes.txt: not an object file (no IFF FORM header)"}},
        {"$LWINFO x.lws --data /dev/zero", 1, {"/dev/zero: not a regular file"}},
        {"$LWINFO x.lws --data absent", 1, {"absent: no such pack or folder"}},
        {"$XBQ verify dir", 1, {kFolder}},
        {"$XBQ create P.XBQ dir", 1, {kFolder}},
        {"$MP3DEC dir out.raw", 1, {kFolder}, "frame"},
        {"$MP3DEC empty.lws out.raw", 1, {"empty.lws: empty file"}},
        {"$LWVIEW dir --out x.png", 1, {kFolder}, "no such scene"},
        {"$PLAYTRACK dir --wav out.wav", 1, {kFolder}},
        {"$PLAYTRACK --data dir absent.s3m --wav out.wav", 1, {"absent.s3m: no such file"}},
        {"$PLAYTRACK --data absent song.s3m --wav out.wav", 1, {"absent: no such pack or folder"}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(ToolInput, AStandardOutputThatCannotBeWrittenFails)
{
    const Case cases[] = {
        {"$LWINFO square.lwo >/dev/full", 1, {kFull}},
        {"$LWINFO x.lws --data scene >/dev/full", 1, {kFull}},
        {"$XBQ list ok.XBQ >/dev/full", 1, {kFull}},
        {"$XBQ verify ok.XBQ >/dev/full", 1, {kFull}},
        {"$MP3DEC \"$STREAM\" --info >/dev/full", 1, {kFull}},
        {"$MP3DEC \"$STREAM\" - >/dev/full", 1, {"standard output: write failed: No space left on device"}},
        {"$PLAYTRACK song.s3m --wav out.wav --positions >/dev/full", 1, {kFull}},
        // The same commands with somewhere to write succeed.
        {"$LWINFO square.lwo", 0, {"\"points\": 4"}},
        {"$XBQ verify ok.XBQ", 0, {"ok.XBQ: 1 entries ok"}},
        {"$PLAYTRACK song.s3m --wav out.wav --positions", 0, {"0.000 0 0\n"}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(ToolInput, OutputsThatCannotBeCreatedAndDamagedEntriesAreNamed)
{
    const Case cases[] = {
        {"$XBQ create nodir/P.XBQ notes.txt", 1, {"nodir/P.XBQ: cannot write: No such file or directory"}, ".part"},
        {"$LWVIEW x.lws --data scene --out nodir/x.png", 1, {"nodir/x.png: No such file or directory"}},
        {"$LWVIEW x.lws --data scene --out /dev/full", 1, {"/dev/full: No space left on device"}},
        {"$MP3DEC \"$STREAM\" nodir/x.raw", 1, {"nodir/x.raw: cannot create: No such file or directory"}},
        {"$LWINFO x.lws --data bad.XBQ", 1, {"bad.XBQ: cannot read entry \"junk.bin\": checksum mismatch"}},
        {"$LWVIEW x.lws --data bad.XBQ --out x.png", 1, {"entry \"junk.bin\": checksum mismatch"}},
        // In a folder the exact file name wins over names it begins.
        {"$LWINFO x.lws --data scene", 0, {"\"framesPerSecond\": 30"}},
        {"$LWVIEW x.lws --data scene --out x.png", 0, {}},
    };
    for (const Case& c : cases) check(c);
    EXPECT_FALSE(fs::exists(folder_ / "nodir"));
}

TEST_F(ToolInput, NamesBeginningWithADashNeedTheEndOfOptions)
{
    const Case cases[] = {
        {"$LWINFO -square.lwo", 2, {"unknown option -square.lwo", "usage: lwinfo"}},
        {"$LWINFO -- -square.lwo", 0, {"\"points\": 4"}},
        {"$XBQ list -ok.XBQ", 2, {"unknown option -ok.XBQ", "usage: xbq"}},
        {"$XBQ create -- -new.XBQ notes.txt && $XBQ list -- -new.XBQ", 0, {"notes.txt "}},
        {"$XBQ create --fast P.XBQ notes.txt", 2, {"unknown option --fast"}},
        {"$MP3DEC -noise.mp3 out.raw", 2, {"unknown option -noise.mp3", "usage: mp3dec"}},
        {"cp \"$STREAM\" ./-stream.mp3 && $MP3DEC -- -stream.mp3 out.raw", 0, {"-stream.mp3: 150 frames"}},
        {"$LWVIEW -x.lws --out x.png", 2, {"unknown option -x.lws", "usage: lwview"}},
        {"$PLAYTRACK -song.s3m", 2, {"unknown option -song.s3m", "usage: playtrack"}},
        {"$PLAYTRACK --wav out.wav --seconds 0.1 -- -song.s3m", 0, {}},
        {"$PLAYTRACK song.s3m --seconds", 2, {"--seconds needs a value"}},
    };
    for (const Case& c : cases) check(c);
}

TEST_F(ToolInput, Mp3decCountsFramesAndWarnsWhenTheyAreChanceFinds)
{
    const Case cases[] = {
        {"$MP3DEC \"$STREAM\" out.raw", 0, {": 150 frames\n"}, "warning"},
        {"$MP3DEC noise.bin out.raw", 0, {"noise.bin: warning: the frames found cover only"}},
        {"$MP3DEC song.s3m out.raw", 1, {"song.s3m: no MPEG audio"}},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
