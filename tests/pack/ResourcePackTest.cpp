#include "pack/ResourcePack.h"

#include "engine/Engine.h"
#include "pack/PackFormat.h"
#include "pack/internal/EmbeddedResources.h"
#include "tests/pack/PackTestData.h"
#include "tests/pack/RecordingPlatform.h"
#include "tests/support/ScratchFolder.h"
#include "tools/xbq/PackStream.h"
#include "tools/xbq/PackWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kNotPresent = "QORGL exception|Data not present error, maybe error in file.";
const std::string kIntegrity = "QORGL exception|Data integrity error or file(s) not present";

// The integrity message with the entry at fault on the line below.
std::string integrity(const std::string& entry) { return kIntegrity + "\n\n" + entry + ": missing or damaged"; }

// True when `messages` is the integrity message alone, naming one of `names`.
bool integrityNamingOneOf(const std::vector<std::string>& messages, const std::vector<const char*>& names)
{
    return messages.size() == 1 &&
           std::any_of(names.begin(), names.end(), [&](const char* name) { return messages[0] == integrity(name); });
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }
Bytes named(const std::string& name) { return Bytes(name.begin(), name.end() + 1); }  // with its zero

class ResourcePackTest : public ::testing::Test {
protected:
    void SetUp() override { platform_ = packtest::installRecordingPlatform(engine_); }

    std::string writeFile(const std::string& name, const Bytes& bytes)
    {
        const fs::path path = folder_ / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    static Bytes archiveOf(const std::vector<tools::PackInput>& files, tools::PackOptions options = {})
    {
        Bytes archive;
        std::string error;
        EXPECT_TRUE(tools::buildPack(files, options, archive, error)) << error;
        return archive;
    }

    static Bytes layout(const std::vector<tools::RecordLayout>& records)
    {
        Bytes archive;
        std::string error;
        EXPECT_TRUE(tools::layoutPack(records, archive, error)) << error;
        return archive;
    }

    // Opens `archive` as the embedded resource 7 with the given names.
    bool openEmbedded(pack::ResourcePack& pack, const Bytes& archive, const std::vector<const char*>& names)
    {
        pack::registerEmbeddedResource(7, "XBQ", archive);
        const std::uint16_t id = 7;
        const bool opened = pack.open(pack::PackResource, &id, names.data(), static_cast<std::uint32_t>(names.size()));
        pack::unregisterEmbeddedResource(7, "XBQ");
        return opened;
    }

    static void expectEntry(const pack::PackEntry* entry, const Bytes& bytes)
    {
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->present);
        EXPECT_EQ(entry->size, bytes.size());
        ASSERT_NE(entry->data(), nullptr);
        ASSERT_EQ(entry->bytes.size(), bytes.size() + pack::PackEntry::kZeroPadding);
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), entry->data()));
        EXPECT_TRUE(std::all_of(entry->bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size()), entry->bytes.end(),
                                [](std::uint8_t b) { return b == 0; }));
    }

    engine::Engine engine_;
    packtest::RecordingPlatform* platform_ = nullptr;
    const ScratchFolder scratch_{"resource-pack"};
    const fs::path folder_ = scratch_.path();
};

TEST_F(ResourcePackTest, LoadsEveryKindOfEntryFromAnArchiveFile)
{
    const std::map<std::string, Bytes> contents = {{"noise.bin", packtest::randomBytes(70000, 1)},
                                                   {"story.txt", packtest::textBytes(250000, 2)},
                                                   {"runs.bin", packtest::runBytes(30000, 3)},
                                                   {"empty.dat", {}},
                                                   {"one", {7}},
                                                   {"three", {1, 2, 3}}};
    for (bool store : {false, true}) {
        std::vector<tools::PackInput> files;
        for (const auto& [name, bytes] : contents) files.push_back({name, bytes});
        const std::string path = writeFile("DATA.XBQ", archiveOf(files, {store, 1}));
        // Requested in another order and letter case than stored.
        const std::vector<const char*> names = {"STORY.TXT", "Noise.bin", "runs.BIN", "empty.dat", "ONE", "three"};
        pack::ResourcePack pack(&engine_);
        ASSERT_TRUE(pack.open(pack::PackFile, path.c_str(), names.data(), 6));
        EXPECT_EQ(pack.count(), 6u);
        for (const char* name : names) {
            std::string lower = name;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            expectEntry(pack.find(name), contents.at(lower));
            EXPECT_EQ(pack.find(lower)->name, name);  // the name as requested
        }
        pack.close();
        EXPECT_EQ(pack.count(), 0u);
        EXPECT_EQ(pack.find("story.txt"), nullptr);
    }
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(ResourcePackTest, FindMatchesRequestedNamesByPrefix)
{
    const Bytes archive = archiveOf({{"abc.jpg", bytesOf("first")}, {"abc.lws", bytesOf("second")}});
    pack::ResourcePack pack(&engine_);
    ASSERT_TRUE(openEmbedded(pack, archive, {"abc.jpg", "abc.lws"}));
    expectEntry(pack.find("abc"), bytesOf("first"));
    expectEntry(pack.find("ABC.L"), bytesOf("second"));
    expectEntry(pack.find(""), bytesOf("first"));
    EXPECT_EQ(pack.find("abc.jpg.x"), nullptr);
    EXPECT_EQ(pack.find("b"), nullptr);
}

TEST_F(ResourcePackTest, DirectoryNamesMatchByTheirStoredBytes)
{
    const Bytes withoutZero = bytesOf("a.lws");
    const Bytes withZero = named("a.lws");
    struct Case {
        const Bytes* stored;
        const char* requested;
        bool matches;
    };
    const Case cases[] = {
        {&withoutZero, "a.lws", true},   {&withoutZero, "a.lws.bak", true}, {&withoutZero, "A.LWS.BAK", true},
        {&withoutZero, "a.lw", false},   {&withZero, "a.lws", true},        {&withZero, "A.Lws", true},
        {&withZero, "a.lws.bak", false}, {&withZero, "a.lw", false},        {&withZero, "b.lws", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pack::directoryNameMatches(*c.stored, c.requested), c.matches) << c.requested;

    // Through the reader: the unterminated name serves a longer request.
    const Bytes archive = layout({{withoutZero, 0, 2, {'h', 'i'}, {}}});
    pack::ResourcePack pack(&engine_);
    ASSERT_TRUE(openEmbedded(pack, archive, {"a.lws.bak"}));
    expectEntry(pack.find("a.lws.bak"), bytesOf("hi"));
}

TEST_F(ResourcePackTest, OnlyTheFirstRecordOfANameCounts)
{
    const Bytes good = bytesOf("good data!");
    tools::RecordLayout first{named("twin"), 0, 10, bytesOf("first one."), {}};
    const tools::RecordLayout second{named("TWIN"), 0, 10, good, {}};
    pack::ResourcePack pack(&engine_);
    ASSERT_TRUE(openEmbedded(pack, layout({first, second}), {"twin"}));
    expectEntry(pack.find("twin"), bytesOf("first one."));

    first.checksum = 12345;  // damaged first record: the good second one is not used
    EXPECT_FALSE(openEmbedded(pack, layout({first, second}), {"twin"}));
    EXPECT_EQ(platform_->messages, std::vector<std::string>{integrity("twin")});
    EXPECT_EQ(pack.count(), 0u);
}

TEST_F(ResourcePackTest, ChecksumCoversWholeWordsOnly)
{
    EXPECT_EQ(pack::wordXor(nullptr, 0), 0u);
    const Bytes three = {0xff, 0xff, 0xff};
    EXPECT_EQ(pack::wordXor(three.data(), 3), 0u);
    const Bytes nine = {1, 0, 0, 0, 0x02, 0x01, 0, 0x80, 0xff};
    EXPECT_EQ(pack::wordXor(nine.data(), 9), 0x80000103u);

    // Entries of 0 to 3 bytes carry checksum 0.
    std::vector<tools::RecordLayout> records;
    for (std::uint32_t n = 0; n < 4; ++n)
        records.push_back({named(std::string{'e', static_cast<char>('0' + n)}), 0, n, Bytes(n, 0xAB), 0u});
    pack::ResourcePack pack(&engine_);
    ASSERT_TRUE(openEmbedded(pack, layout(records), {"e0", "e1", "e2", "e3"}));
    expectEntry(pack.find("e3"), Bytes(3, 0xAB));
}

TEST_F(ResourcePackTest, UnpackedLengthMustEqualTheDirectorySize)
{
    const Bytes text = packtest::textBytes(5000, 4);
    const Bytes stream = packtest::packStream(text, 1);
    struct Case {
        std::uint32_t method;
        std::uint32_t size;
        const Bytes* stored;
        bool loads;
    };
    const Case cases[] = {
        {1, 5000, &stream, true},  {7, 5000, &stream, true},  // any non-zero method means compressed
        {1, 5001, &stream, false}, {1, 4999, &stream, false}, {1, 0, &stream, false},
        {0, 4999, &text, false},   {0, 5001, &text, false},   {0, 5000, &stream, false},
    };
    for (const auto& c : cases) {
        platform_->messages.clear();
        pack::ResourcePack pack(&engine_);
        const bool opened = openEmbedded(pack, layout({{named("t"), c.method, c.size, *c.stored, {}}}), {"t"});
        EXPECT_EQ(opened, c.loads) << c.method << " " << c.size;
        if (opened)
            expectEntry(pack.find("t"), text);
        else
            EXPECT_EQ(platform_->messages, std::vector<std::string>{integrity("t")});
    }
}

TEST_F(ResourcePackTest, MissingEntriesAndSourcesAreReported)
{
    const Bytes archive = archiveOf({{"here.txt", bytesOf("x")}});
    pack::ResourcePack pack(&engine_);
    EXPECT_FALSE(openEmbedded(pack, archive, {"here.txt", "gone.txt"}));
    EXPECT_EQ(pack.find("here.txt"), nullptr);

    const std::vector<const char*> names = {"here.txt"};
    const std::string missing = (folder_ / "nothing.xbq").string();
    EXPECT_FALSE(pack.open(pack::PackFile, missing.c_str(), names.data(), 1));
    EXPECT_FALSE(pack.open(pack::PackFile, folder_.string().c_str(), names.data(), 1));  // a folder is no archive
    const std::uint16_t unknownId = 999;
    EXPECT_FALSE(pack.open(pack::PackResource, &unknownId, names.data(), 1));
    EXPECT_FALSE(pack.open(5, nullptr, names.data(), 1));
    EXPECT_FALSE(pack.open(0, nullptr, names.data(), 1));
    EXPECT_EQ(platform_->messages, (std::vector<std::string>{integrity("gone.txt"), kNotPresent, kNotPresent,
                                                             kNotPresent, kNotPresent, kNotPresent}));

    // An empty file opens but holds no valid header.
    platform_->messages.clear();
    const std::string empty = writeFile("empty.xbq", {});
    EXPECT_FALSE(pack.open(pack::PackFile, empty.c_str(), names.data(), 1));
    EXPECT_EQ(platform_->messages, std::vector<std::string>{integrity("here.txt")});
}

TEST_F(ResourcePackTest, NoSourceOpensEmpty)
{
    const std::vector<const char*> names = {"a", "b"};
    pack::ResourcePack pack(&engine_);
    EXPECT_TRUE(pack.open(pack::NoSource, nullptr, names.data(), 2));
    EXPECT_EQ(pack.count(), 0u);
    EXPECT_EQ(pack.find("a"), nullptr);
    EXPECT_EQ(pack.find(""), nullptr);
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(ResourcePackTest, LooseFilesAreReadFromAFolder)
{
    const Bytes picture = packtest::randomBytes(1000, 5);
    writeFile("logo.bmp", picture);
    writeFile("empty.txt", {});
    const std::vector<const char*> names = {"logo.bmp", "empty.txt"};
    for (const std::string& folder : {folder_.string(), folder_.string() + "/"}) {
        pack::ResourcePack pack(&engine_);
        ASSERT_TRUE(pack.open(pack::LooseFiles, folder.c_str(), names.data(), 2)) << folder;
        expectEntry(pack.find("logo"), picture);
        expectEntry(pack.find("empty.txt"), {});
    }
    const std::vector<const char*> withMissing = {"logo.bmp", "absent.bmp"};
    pack::ResourcePack pack(&engine_);
    EXPECT_FALSE(pack.open(pack::LooseFiles, folder_.string().c_str(), withMissing.data(), 2));
    EXPECT_EQ(platform_->messages, std::vector<std::string>{integrity("absent.bmp")});
}

TEST_F(ResourcePackTest, EmbeddedArchiveIsReadInPlace)
{
    static const std::uint8_t kLinkedPack[] = {
        'X', 'B', 'Q', 2, 0, 41, 0, 0, 0, 0, 0, 0, 0,  // header, directory of 41 bytes
        41,  0,   2,   0, 0, 0,  0, 0, 0, 0, 2, 0, 0, 0, 0, 0,
        0,   0,   0,   0, 0, 0,                                 // length, stored, method, size, offset, checksum
        0,   0,   0,   0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // reserved
        'o', 'k', 0,                                            // name
        'h', 'i'};                                              // data
    static const pack::EmbeddedResource linked(42, "XBQ", kLinkedPack);
    const std::uint16_t id = 42;
    const std::vector<const char*> names = {"ok"};
    pack::ResourcePack pack(&engine_);
    ASSERT_TRUE(pack.open(pack::PackResource, &id, names.data(), 1));
    expectEntry(pack.find("ok"), bytesOf("hi"));
}

TEST_F(ResourcePackTest, BrokenDirectoryLayoutsAreRejected)
{
    const Bytes good = layout({{named("a"), 0, 2, bytesOf("hi"), {}}});
    auto damaged = [&](std::size_t at, std::uint8_t value) {
        Bytes copy = good;
        copy[at] = value;
        return copy;
    };
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"signature", damaged(1, 'C')},
        {"version", damaged(3, 1)},
        {"flags", damaged(4, 1)},
        {"empty directory", damaged(5, 0)},
        {"directory past the end", damaged(5, 200)},
        {"record shorter than its fields", damaged(13, 37)},
        {"record past the directory", damaged(13, 41)},
        {"record of zero length", damaged(13, 0)},
        {"data past the end", damaged(13 + 14, 1)},
        {"stored size past the end", damaged(13 + 2, 3)},
    };
    for (const auto& [what, archive] : cases) {
        platform_->messages.clear();
        pack::ResourcePack pack(&engine_);
        EXPECT_FALSE(openEmbedded(pack, archive, {"a"})) << what;
        EXPECT_EQ(platform_->messages, std::vector<std::string>{integrity("a")}) << what;
    }
}

// A small pack of a compressed text, a stored entry whose last three bytes lie
// outside the checksum, and a tiny compressed entry.
struct SmallPack {
    Bytes text = packtest::textBytes(400, 6);
    Bytes stored = bytesOf("stored entry");  // 12 bytes
    Bytes tail = bytesOf("abcdefg");         // 7 bytes: 3 not covered
    Bytes archive;
    std::size_t uncoveredStart = 0;  // of the last three bytes of tail.bin

    SmallPack()
    {
        std::vector<tools::RecordLayout> records = {{named("text.txt"), 1, 400, packtest::packStream(text, 1), {}},
                                                    {named("tail.bin"), 0, 7, tail, {}},
                                                    {named("s.bin"), 0, 12, stored, {}}};
        std::string error;
        tools::layoutPack(records, archive, error);
        const std::size_t dataStart = archive.size() - records[0].stored.size() - 7 - 12;
        uncoveredStart = dataStart + records[0].stored.size() + 4;
    }
};

TEST_F(ResourcePackTest, EveryTruncationFailsCleanly)
{
    const SmallPack small;
    for (std::size_t cut = 0; cut < small.archive.size(); ++cut) {
        platform_->messages.clear();
        const std::string path = writeFile("cut.xbq", Bytes(small.archive.begin(), small.archive.begin() + cut));
        const std::vector<const char*> names = {"text.txt", "tail.bin", "s.bin"};
        pack::ResourcePack pack(&engine_);
        ASSERT_FALSE(pack.open(pack::PackFile, path.c_str(), names.data(), 3)) << cut;
        ASSERT_TRUE(integrityNamingOneOf(platform_->messages, names)) << cut;
    }
}

// Every single-bit flip either leaves the entries as they were, changes a
// byte outside the checksum, or fails with the integrity message.
TEST_F(ResourcePackTest, BitFlipsLoadIdenticallyOrFail)
{
    const SmallPack small;
    int failed = 0;
    for (std::size_t at = 0; at < small.archive.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes archive = small.archive;
            archive[at] ^= static_cast<std::uint8_t>(1 << bit);
            platform_->messages.clear();
            pack::ResourcePack pack(&engine_);
            if (!openEmbedded(pack, archive, {"text.txt", "tail.bin", "s.bin"})) {
                ASSERT_TRUE(integrityNamingOneOf(platform_->messages, {"text.txt", "tail.bin", "s.bin"}))
                    << at << ":" << bit;
                ++failed;
                continue;
            }
            Bytes tail = small.tail;
            if (at >= small.uncoveredStart && at < small.uncoveredStart + 3)
                tail[4 + at - small.uncoveredStart] ^= 1 << bit;
            expectEntry(pack.find("text.txt"), small.text);
            expectEntry(pack.find("tail.bin"), tail);
            expectEntry(pack.find("s.bin"), small.stored);
            if (HasFailure()) FAIL() << "flip at " << at << ":" << bit;
        }
    }
    EXPECT_GT(failed, static_cast<int>(small.archive.size()) * 4);  // most flips are caught
}

}  // namespace
