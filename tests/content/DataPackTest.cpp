// The build's DATA.XBQ opened the way the demo opens it: every manifest
// entry present and equal to the generated file.
#include "ContentFixture.h"
#include "ResourcePack.h"

#include <cstring>

#ifdef SORVANEL_DATA_PACK

TEST(DataPack, HoldsEveryEntryAsGenerated)
{
    ResourcePack pack;
    ASSERT_TRUE(pack.open(PackFile, SORVANEL_DATA_PACK, content::Manifest.data(), static_cast<std::uint32_t>(content::Manifest.size())));
    EXPECT_EQ(pack.count(), 28u);
    for (const char* name : content::Manifest) {
        SCOPED_TRACE(name);
        const PackEntry* entry = pack.find(name);
        ASSERT_NE(entry, nullptr);
        const content::Bytes file = readContentFile(name);
        ASSERT_EQ(entry->size, file.size());
        EXPECT_EQ(std::memcmp(entry->data(), file.data(), file.size()), 0);
    }
    pack.close();
}

#endif
