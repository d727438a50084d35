// The build's DATA.XBQ opened the way the demo opens it: every manifest
// entry present and equal to the generated file; and the pack's bytes the
// same whichever compiler and build type made the generator.
#include "pack/ResourcePack.h"
#include "tests/content/ContentFixture.h"

#include <cstdint>
#include <cstring>

TEST(DataPack, HoldsEveryEntryAsGenerated)
{
    pack::ResourcePack pack;
    ASSERT_TRUE(pack.open(pack::PackFile, SORVANEL_DATA_PACK, content::Manifest.data(),
                          static_cast<std::uint32_t>(content::Manifest.size())));
    EXPECT_EQ(pack.count(), 28u);
    for (const char* name : content::Manifest) {
        SCOPED_TRACE(name);
        const pack::PackEntry* entry = pack.find(name);
        ASSERT_NE(entry, nullptr);
        const formats::Bytes file = readContentFile(name);
        ASSERT_EQ(entry->size, file.size());
        EXPECT_EQ(std::memcmp(entry->data(), file.data(), file.size()), 0);
    }
    pack.close();
}

// 64-bit FNV-1a over the whole pack.
std::uint64_t fnv1a(const formats::Bytes& bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    for (const std::uint8_t byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
    return hash;
}

// The generator writes the same pack with GCC or Clang, Release or Debug, so
// the pack is known to the byte. When the content is changed on purpose,
// change these two values with it: the failure message prints the new ones.
TEST(DataPack, IsTheSameWhateverBuildsIt)
{
    constexpr std::size_t kPackBytes = 1686458;
    constexpr std::uint64_t kPackChecksum = 0x7288FACF22F63DE1ull;
    std::ifstream in(SORVANEL_DATA_PACK, std::ios::binary);
    const formats::Bytes pack(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
    EXPECT_EQ(pack.size(), kPackBytes);
    EXPECT_EQ(fnv1a(pack), kPackChecksum) << std::hex << std::showbase << "checksum " << fnv1a(pack);
}
