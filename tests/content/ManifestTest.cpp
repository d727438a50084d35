#include "tests/content/ContentFixture.h"

#include <set>

// One test for both checks: generating takes seconds, and every test runs in
// its own process.
TEST(ContentSet, GeneratesTheManifestDeterministically)
{
    const std::vector<content::ContentFile> files = content::generateContent();
    ASSERT_EQ(files.size(), 28u);
    std::set<std::string> lowerNames;
    for (size_t i = 0; i < files.size(); ++i) {
        EXPECT_EQ(files[i].name, content::Manifest[i]);
        std::string lower = files[i].name;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        lowerNames.insert(lower);
        // The build ran the generator in another process: same bytes.
        const formats::Bytes built = readContentFile(files[i].name);
        EXPECT_EQ(built.size(), files[i].data.size()) << files[i].name;
        EXPECT_TRUE(built == files[i].data) << files[i].name << " differs from the build's copy";
    }
    EXPECT_EQ(lowerNames.size(), 28u) << "names must differ even without regard to case";
}

TEST(ContentSet, StaysSmall)
{
    size_t total = 0;
    for (const char* name : content::Manifest) total += readContentFile(name).size();
    EXPECT_LT(total, 6u * 1024 * 1024);
}
