// The xbq program run as a user would: create, list, extract, verify, and
// its answers to bad arguments and damaged packs.
#include "pack/ResourcePack.h"
#include "tests/pack/PackTestData.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"
#include "tools/xbq/PackWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::string lineOf(const std::string& text, const std::string& start)
{
    // The newline in front ties the match to the start of a line, so the very first line of the
    // text is never found. The space behind keeps "x" from matching a longer name.
    const std::size_t at = text.find('\n' + start + ' ');
    // For "\nx 1\n" the match is at 0 and the next newline at 4, giving the three characters "x
    // 1". If no newline follows, the length is huge and substr stops at the end of the text.
    return at == std::string::npos ? "" : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
}

struct ToolRun {
    int exitCode = -1;
    std::string output;  // standard output, then standard error
};

class XbqTool : public ::testing::Test {
protected:
    // Runs the tool from inside the scratch folder, so tests can use bare relative names. The
    // arguments reach the shell unquoted and are split at spaces there.
    ToolRun xbq(const std::string& arguments) const
    {
        const ProgramRun r = runShell("cd '" + folder_.string() + "' && '" XBQ_PATH "' " + arguments, folder_);
        return {r.exitCode, r.out + r.err};
    }

    std::string write(const std::string& name, const Bytes& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the tool runs. Parent folders are not created; a test has to do that first.
        std::ofstream(folder_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return (folder_ / name).string();
    }

    Bytes read(const fs::path& path) const
    {
        // A file that cannot be opened reads as no bytes, just like an empty one; fs::exists tells
        // the two apart.
        std::ifstream in(folder_ / path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Must stay above folder_, since members are initialised in declaration order and folder_
    // takes its path from here.
    const ScratchFolder scratch_{"xbq"};
    const fs::path folder_ = scratch_.path();
};

TEST_F(XbqTool, CreatedPacksListExtractVerifyAndLoad)
{
    fs::create_directories(folder_ / "in");
    const std::vector<std::pair<std::string, Bytes>> files = {{"Noise.bin", packtest::randomBytes(150000, 1)},
                                                              {"intro.txt", packtest::textBytes(130000, 2)},
                                                              {"empty.dat", {}},
                                                              {"x", {42}}};
    std::string paths;
    for (const auto& [name, bytes] : files) {
        write("in/" + name, bytes);
        paths += " in/" + name;
    }
    // Each round writes to the same DATA.XBQ, so create also has to replace an existing pack.
    for (const std::string options : {"--block 1", "", "--store"}) {
        const ToolRun created = xbq("create " + options + " DATA.XBQ" + paths);
        ASSERT_EQ(created.exitCode, 0) << options << ": " << created.output;

        const ToolRun listed = xbq("list DATA.XBQ");
        EXPECT_EQ(listed.exitCode, 0);
        for (const auto& [name, bytes] : files) {
            EXPECT_NE(listed.output.find(name), std::string::npos) << name;
            const std::string size = std::to_string(bytes.size());
            // The spaces on both sides keep the size 1 of "x" from matching inside 150000 or
            // 130000.
            EXPECT_NE(listed.output.find(' ' + size + ' '), std::string::npos) << name;
        }
        // Random bytes do not shrink and are stored whatever the options.
        EXPECT_NE(lineOf(listed.output, "Noise.bin").find("stored"), std::string::npos) << listed.output;
        EXPECT_NE(lineOf(listed.output, "intro.txt").find(options == "--store" ? "stored" : "compressed"),
                  std::string::npos)
            << listed.output;

        const ToolRun verified = xbq("verify DATA.XBQ");
        EXPECT_EQ(verified.exitCode, 0) << verified.output;
        EXPECT_NE(verified.output.find("4 entries ok"), std::string::npos);

        // Without this, files extracted in an earlier round could make a failed extraction look
        // right.
        fs::remove_all(folder_ / "out");
        const ToolRun extracted = xbq("extract DATA.XBQ out");
        EXPECT_EQ(extracted.exitCode, 0) << extracted.output;
        for (const auto& [name, bytes] : files) EXPECT_TRUE(read("out/" + name) == bytes) << name;

        // The demo's reader sees the same bytes.
        const std::string pack = (folder_ / "DATA.XBQ").string();
        // Two names differ in letter case from the packed files, and find() below is asked with
        // the files' own spelling, so the reader must match names regardless of case.
        const std::vector<const char*> names = {"noise.bin", "INTRO.TXT", "empty.dat", "x"};
        pack::ResourcePack reader;
        ASSERT_TRUE(reader.open(pack::PackFile, pack.c_str(), names.data(), 4));
        for (const auto& [name, bytes] : files) {
            const pack::PackEntry* entry = reader.find(name);
            ASSERT_NE(entry, nullptr);
            EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), entry->data()) && entry->size == bytes.size());
        }
    }
}

TEST_F(XbqTool, VerifyNamesEveryDamagedEntry)
{
    write("a.txt", packtest::textBytes(5000, 3));
    write("b.txt", packtest::textBytes(5000, 4));
    write("c.txt", packtest::textBytes(5000, 5));
    ASSERT_EQ(xbq("create P.XBQ a.txt b.txt c.txt").exitCode, 0);
    Bytes pack = read("P.XBQ");
    const ToolRun listed = xbq("list P.XBQ");
    ASSERT_EQ(listed.exitCode, 0);

    // The data area holds a, b, c in order; damage the middle of a and of c.
    const std::size_t dataStart = 13 + 3 * (38 + 6);
    // Low byte first, two bytes into the first record: 0x34 0x12 would read as 0x1234. Sixteen
    // bits are enough for a 5000-byte text.
    const std::size_t storedA = pack[13 + 2] | pack[13 + 3] << 8;
    // Flipping a bit with xor changes the byte whatever it held, which writing a fixed value would
    // not ensure.
    pack[dataStart + storedA / 2] ^= 0x10;
    pack[pack.size() - 20] ^= 0x01;
    write("P.XBQ", pack);
    const ToolRun verified = xbq("verify P.XBQ");
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_NE(verified.output.find("a.txt: checksum mismatch"), std::string::npos) << verified.output;
    EXPECT_NE(verified.output.find("c.txt: checksum mismatch"), std::string::npos) << verified.output;
    EXPECT_EQ(verified.output.find("b.txt"), std::string::npos) << verified.output;

    // A damaged entry fails the run but does not stop it: b, which comes after a, is still
    // written.
    const ToolRun extracted = xbq("extract P.XBQ out");
    EXPECT_EQ(extracted.exitCode, 1);
    EXPECT_TRUE(fs::exists(folder_ / "out/b.txt"));
    EXPECT_FALSE(fs::exists(folder_ / "out/a.txt"));

    // 100 bytes is less than the 145 where the data begins, so this cut falls within the entry
    // records.
    write("cut.xbq", Bytes(pack.begin(), pack.begin() + 100));
    const ToolRun cut = xbq("verify cut.xbq");
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.output.find("cut.xbq"), std::string::npos) << cut.output;
}

// Entries of several mebibytes are written out piece by piece as they unpack:
// a whole one arrives intact, and one whose stream breaks after the first
// pieces leaves neither a part nor its temporary file, and an older file of
// its name as it was.
TEST_F(XbqTool, LargeEntriesExtractWholeOrNotAtAll)
{
    const Bytes text = packtest::textBytes(2'500'000, 7);
    const Bytes stream = packtest::packStream(text, 1);
    // With 2,500,000 bytes in blocks of 100000, a cut at nine tenths leaves many good blocks
    // before the break, so output has already been written when the error shows.
    const Bytes broken(stream.begin(), stream.begin() + std::ptrdiff_t(stream.size() * 9 / 10));
    const auto size = static_cast<std::uint32_t>(text.size());
    Bytes archive;
    std::string error;
    // The packs are laid out directly because create would compress the text properly. The 1 marks
    // data as a compressed stream, and the broken entry still declares the full unpacked size.
    ASSERT_TRUE(tools::layoutPack(
        {{{'w', 'h', 'o', 'l', 'e', 0}, 1, size, stream, {}}, {{'b', 'r', 'o', 'k', 'e', 'n', 0}, 1, size, broken, {}}},
        archive, error))
        << error;
    write("big.xbq", archive);
    fs::create_directories(folder_ / "out");
    // The older file that the failed extraction must leave untouched.
    write("out/broken", {1, 2, 3});

    const ToolRun extracted = xbq("extract big.xbq out");
    EXPECT_EQ(extracted.exitCode, 1);
    EXPECT_NE(extracted.output.find("broken: compressed stream is damaged"), std::string::npos) << extracted.output;
    EXPECT_TRUE(read("out/whole") == text);
    EXPECT_EQ(read("out/broken"), (Bytes{1, 2, 3}));
    EXPECT_FALSE(fs::exists(folder_ / "out/broken.part"));
    EXPECT_FALSE(fs::exists(folder_ / "out/whole.part"));
}

TEST_F(XbqTool, ExtractKeepsEntriesInsideTheFolder)
{
    Bytes archive;
    std::string error;
    const auto entry = [](const std::string& name) {
        return tools::RecordLayout{Bytes(name.begin(), name.end() + 1), 0, 2, {'h', 'i'}, {}};
    };
    // create names entries by the last part of the path, so it could not make these names and the
    // pack is laid out by hand. The good entry comes last, which shows that refused names do not
    // stop the rest.
    ASSERT_TRUE(tools::layoutPack({entry("../escape.txt"), entry("/tmp/abs.txt"), entry(".."), entry("fine.txt")},
                                  archive, error));
    write("evil.xbq", archive);
    const ToolRun extracted = xbq("extract evil.xbq out");
    EXPECT_EQ(extracted.exitCode, 1);
    EXPECT_NE(extracted.output.find("not a plain file name"), std::string::npos) << extracted.output;
    // Where "out/../escape.txt" would have landed.
    EXPECT_FALSE(fs::exists(folder_ / "escape.txt"));
    EXPECT_TRUE(read("out/fine.txt") == (Bytes{'h', 'i'}));
    // Counts what is in the folder: fine.txt and nothing else.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "out"), fs::directory_iterator()), 1);
}

TEST_F(XbqTool, BadArgumentsAndInputsFailWithAReason)
{
    write("a.txt", {'a'});
    write("sub_a.txt", {'b'});
    fs::create_directories(folder_ / "dir");
    fs::create_directories(folder_ / "other");
    write("other/a.txt", {'c'});
    // At 100 bytes this is long enough for the 13-byte header and fails on its content, while the
    // one-byte a.txt is refused for its length.
    write("junk.bin", packtest::randomBytes(100, 9));
    struct Case {
        const char* arguments;
        int exitCode;
        const char* says;
    };
    // Exit code 2 stands for a command line that makes no sense, 1 for a sound command whose files
    // cannot be used. The two a.txt files collide because the folder is not part of an entry name.
    const Case cases[] = {
        {"", 2, "usage:"},
        {"pack P.XBQ a.txt", 2, "usage:"},
        {"create P.XBQ", 2, "usage:"},
        {"create --block 0 P.XBQ a.txt", 2, "1 to 9"},
        {"create --block x P.XBQ a.txt", 2, "1 to 9"},
        {"create --fast P.XBQ a.txt", 2, "unknown option"},
        {"list", 2, "usage:"},
        {"create P.XBQ missing.txt", 1, "missing.txt: no such file"},
        {"create P.XBQ dir", 1, "dir: not a regular file"},
        {"create P.XBQ a.txt other/a.txt", 1, "duplicate entry name \"a.txt\""},
        {"list missing.xbq", 1, "missing.xbq: no such file"},
        {"list junk.bin", 1, "junk.bin: not a pack"},
        {"verify a.txt", 1, "a.txt: too short for a pack header"},
        {"extract junk.bin out", 1, "junk.bin: not a pack"},
    };
    for (const auto& c : cases) {
        const ToolRun run = xbq(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments << ": " << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.arguments << ": " << run.output;
    }
    // All the create cases aim at the same name, so one check shows that none of them left a pack
    // behind.
    EXPECT_FALSE(fs::exists(folder_ / "P.XBQ"));
}

}  // namespace
