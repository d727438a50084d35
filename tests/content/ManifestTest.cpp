#include "ContentFixture.h"

#include <set>

namespace {

// Generated once for the tests of this file: generation takes seconds.
const std::vector<content::ContentFile>& generated()
{
    static const std::vector<content::ContentFile> files = content::generateContent();
    return files;
}

} // namespace

TEST(ContentSet, GeneratesEveryManifestEntryInOrder)
{
    const std::vector<content::ContentFile>& files = generated();
    ASSERT_EQ(files.size(), 28u);
    std::set<std::string> lowerNames;
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].name, content::Manifest[i]);
        std::string lower = files[i].name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        lowerNames.insert(lower);
    }
    EXPECT_EQ(lowerNames.size(), 28u) << "names must differ even without regard to case";
}

// The build ran the generator in another process; generating again here
// must give the same bytes, entry by entry.
TEST(ContentSet, IsDeterministicAcrossRuns)
{
    for (const content::ContentFile& file : generated()) {
        const content::Bytes built = readContentFile(file.name);
        EXPECT_EQ(built.size(), file.data.size()) << file.name;
        EXPECT_TRUE(built == file.data) << file.name << " differs from the build's copy";
    }
}

TEST(ContentSet, StaysSmall)
{
    size_t total = 0;
    for (const char* name : content::Manifest) total += readContentFile(name).size();
    EXPECT_LT(total, 6u * 1024 * 1024);
}
