// The pack loaded on threads: entries checked and unpacked several at a time,
// and a whole pack loaded ahead on a thread of its own, give exactly what
// loading them one by one gives, with the same entry named at a fault.
#include "pack/PackPreload.h"

#include "engine/Engine.h"
#include "pack/ResourcePack.h"
#include "pack/internal/QOR_File.h"
#include "tests/pack/PackTestData.h"
#include "tests/pack/RecordingPlatform.h"
#include "tests/support/ScratchFolder.h"
#include "tools/xbq/PackWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Sixteen entries of every kind and size, more than there are loading threads.
struct ManyEntries {
    std::vector<std::string> names;
    std::vector<Bytes> contents;
    std::vector<const char*> requested;

    ManyEntries()
    {
        for (std::uint32_t i = 0; i < 16; ++i) {
            names.push_back("entry" + std::to_string(i) + ".bin");
            const std::size_t size = (i * 37'000) % 150'000 + i;
            contents.push_back(i % 3 == 0   ? packtest::textBytes(size, i)
                               : i % 3 == 1 ? packtest::randomBytes(size, i)
                                            : packtest::runBytes(size, i));
        }
        for (const std::string& name : names) requested.push_back(name.c_str());
    }

    Bytes archive() const
    {
        std::vector<tools::PackInput> files;
        for (std::size_t i = 0; i < names.size(); ++i) files.push_back({names[i], contents[i]});
        Bytes archive;
        std::string error;
        EXPECT_TRUE(tools::buildPack(files, {false, 2}, archive, error)) << error;
        return archive;
    }
};

class PackPreloadTest : public ::testing::Test {
protected:
    void SetUp() override { platform_ = packtest::installRecordingPlatform(engine_); }

    std::string writeFile(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (scratch_.path() / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    void expectEveryEntry(const pack::ResourcePack& pack) const
    {
        ASSERT_EQ(pack.count(), entries_.names.size());
        for (std::size_t i = 0; i < entries_.names.size(); ++i) {
            const pack::PackEntry* entry = pack.find(entries_.names[i]);
            ASSERT_NE(entry, nullptr);
            ASSERT_EQ(entry->size, entries_.contents[i].size());
            EXPECT_TRUE(std::equal(entries_.contents[i].begin(), entries_.contents[i].end(), entry->data()))
                << entries_.names[i];
        }
    }

    const ManyEntries entries_;
    engine::Engine engine_;
    packtest::RecordingPlatform* platform_ = nullptr;
    const ScratchFolder scratch_{"pack-preload"};
};

TEST_F(PackPreloadTest, APreloadGivesEveryEntryAndReportsEachOnceAsItLoads)
{
    const std::string path = writeFile("DATA.XBQ", entries_.archive());
    std::mutex mutex;
    std::multiset<std::string> reported;
    pack::PackPreload preload(path, entries_.requested.data(), std::uint32_t(entries_.requested.size()),
                              [&](const pack::PackEntry& entry) {
                                  const std::lock_guard lock(mutex);
                                  EXPECT_TRUE(entry.present);
                                  reported.insert(entry.name);
                              });
    pack::ResourcePack pack(&engine_);
    ASSERT_TRUE(pack.open(preload));
    expectEveryEntry(pack);
    EXPECT_EQ(reported, std::multiset<std::string>(entries_.names.begin(), entries_.names.end()));
    EXPECT_EQ(preload.take(), nullptr);  // the entries went to the pack
    EXPECT_TRUE(platform_->messages.empty());

    pack::ResourcePack direct(&engine_);  // the same through open with the names
    ASSERT_TRUE(
        direct.open(pack::PackFile, path.c_str(), entries_.requested.data(), std::uint32_t(entries_.requested.size())));
    expectEveryEntry(direct);
}

TEST_F(PackPreloadTest, TheFirstFaultyEntryInRequestOrderIsNamed)
{
    // Two damaged entries far apart (random bytes, stored, so they can be
    // found): whichever thread finds its fault first, the message names the
    // earlier of the two in the list.
    std::vector<tools::PackInput> files;
    for (std::size_t i = 0; i < entries_.names.size(); ++i) files.push_back({entries_.names[i], entries_.contents[i]});
    Bytes archive;
    std::string error;
    ASSERT_TRUE(tools::buildPack(files, {true, 9}, archive, error)) << error;
    for (const std::size_t entry : {13u, 4u}) {
        const Bytes& content = entries_.contents[entry];
        const auto at = std::search(archive.begin(), archive.end(), content.begin(), content.begin() + 16);
        ASSERT_NE(at, archive.end());
        *at ^= 0x40;
    }
    const std::string path = writeFile("damaged.xbq", archive);
    for (int run = 0; run < 2; ++run) {
        platform_->messages.clear();
        pack::ResourcePack pack(&engine_);
        if (run == 0) {
            pack::PackPreload preload(path, entries_.requested.data(), std::uint32_t(entries_.requested.size()));
            EXPECT_FALSE(pack.open(preload));
        } else {
            EXPECT_FALSE(pack.open(pack::PackFile, path.c_str(), entries_.requested.data(),
                                   std::uint32_t(entries_.requested.size())));
        }
        EXPECT_EQ(platform_->messages, std::vector<std::string>{"QORGL exception|Data integrity error or file(s) not "
                                                                "present\n\nentry4.bin: missing or damaged"});
        EXPECT_EQ(pack.count(), 0u);
    }
}

TEST_F(PackPreloadTest, AMissingFileIsReportedWhenThePackOpens)
{
    const std::string missing = (scratch_.path() / "nothing.xbq").string();
    pack::PackPreload preload(missing, entries_.requested.data(), std::uint32_t(entries_.requested.size()));
    pack::ResourcePack pack(&engine_);
    EXPECT_TRUE(platform_->messages.empty());  // nothing is said before the pack opens
    EXPECT_FALSE(pack.open(preload));
    EXPECT_EQ(platform_->messages,
              std::vector<std::string>{"QORGL exception|Data not present error, maybe error in file."});
}

TEST_F(PackPreloadTest, NoNamesOpenAnEmptyPack)
{
    const std::string path = writeFile("DATA.XBQ", entries_.archive());
    pack::PackPreload preload(path, entries_.requested.data(), 0);
    pack::ResourcePack pack(&engine_);
    EXPECT_TRUE(pack.open(preload));
    EXPECT_EQ(pack.count(), 0u);
    EXPECT_TRUE(pack.open(pack::PackFile, path.c_str(), nullptr, 0));
    EXPECT_EQ(pack.count(), 0u);
    EXPECT_TRUE(platform_->messages.empty());
}

TEST_F(PackPreloadTest, APreloadNobodyTakesEndsWithItsOwner)
{
    const std::string path = writeFile("DATA.XBQ", entries_.archive());
    {
        pack::PackPreload preload(path, entries_.requested.data(), std::uint32_t(entries_.requested.size()));
    }
    EXPECT_TRUE(platform_->messages.empty());
}

}  // namespace
