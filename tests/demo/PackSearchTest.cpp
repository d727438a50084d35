// Where the demo looks for DATA.XBQ, in a scratch tree laid out like an
// install: prefix/bin/sorvanel, prefix/share/sorvanel/, and an unrelated
// working folder.
#include "demo/internal/PackSearch.h"

#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class PackSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const fs::path& folder : {work(), bin(), share()}) fs::create_directories(folder);
    }

    fs::path work() const { return root_ / "work"; }
    fs::path bin() const { return root_ / "prefix" / "bin"; }
    fs::path share() const { return root_ / "prefix" / "share" / "sorvanel"; }
    fs::path program() const { return bin() / "sorvanel"; }

    static void place(const fs::path& folder) { std::ofstream(folder / "DATA.XBQ") << "pack"; }

    ScratchFolder root_{"pack-search"};
};

TEST_F(PackSearchTest, WorkingFolderThenProgramFolderThenInstalledData)
{
    EXPECT_EQ(demo::packFolders(work(), program()), (std::vector<fs::path>{work(), bin(), share()}));
    struct Case {
        const char* name;
        std::vector<fs::path> holding;
        fs::path expected;
    };
    const Case cases[] = {
        {"all three", {work(), bin(), share()}, work() / "DATA.XBQ"},
        {"program folder and share", {bin(), share()}, bin() / "DATA.XBQ"},
        {"share only", {share()}, share() / "DATA.XBQ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const fs::path& folder : {work(), bin(), share()}) fs::remove(folder / "DATA.XBQ");
        for (const fs::path& folder : c.holding) place(folder);
        EXPECT_EQ(demo::searchPack("", work(), program()).found, c.expected);
    }
}

TEST_F(PackSearchTest, NothingFoundSaysWhereItLooked)
{
    const demo::PackSearch search = demo::searchPack("", work(), program());
    EXPECT_TRUE(search.found.empty());
    const std::string message = demo::packNotFoundMessage("", search);
    for (const fs::path& folder : {work(), bin(), share()})
        EXPECT_NE(message.find("  " + folder.string() + "\n"), std::string::npos) << message;
    EXPECT_NE(message.find("--data"), std::string::npos) << message;
}

TEST_F(PackSearchTest, DataSwitchNamesThePackOrItsFolderAndNothingElse)
{
    place(work());
    std::ofstream(root_ / "other.xbq") << "pack";
    EXPECT_EQ(demo::searchPack((root_ / "other.xbq").string(), work(), program()).found, root_ / "other.xbq");
    EXPECT_EQ(demo::searchPack("../other.xbq", work(), program()).found, root_ / "other.xbq");
    place(share());
    EXPECT_EQ(demo::searchPack(share().string(), work(), program()).found, share() / "DATA.XBQ");

    // A --data that names nothing is not replaced by the working folder's pack.
    const demo::PackSearch missing = demo::searchPack("absent.xbq", work(), program());
    EXPECT_TRUE(missing.found.empty());
    const std::string message = demo::packNotFoundMessage("absent.xbq", missing);
    EXPECT_NE(message.find((work() / "absent.xbq").string()), std::string::npos) << message;
}

}  // namespace
