// Every way the show can fail to start, run as a user would: the program
// shows the message for it on standard error, names the entry at fault where
// there is one, and exits non-zero. Damaged packs are built with xbq from the
// build's own content with one entry replaced by garbage.
#include "demo/DemoManifest.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Pack { None, NotAPack, Built };

struct FailureCase {
    const char* name;
    Pack pack;
    const char* damagedEntry;  // holds garbage in the pack; null: the pack is intact
    std::vector<std::string> environment;
    std::string message;        // "caption: text" as standard error shows it
    const char* switches = "";  // added to the command line
    std::size_t keptBytes = 0;  // > 0: the damaged entry is its first bytes instead of garbage
};

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// DATA.XBQ in `folder` from the build's content, with `damaged` (if any)
// holding garbage instead of its data, or only its first `keptBytes` bytes.
void buildPack(const ScratchFolder& folder, const char* damaged, std::size_t keptBytes)
{
    std::vector<std::string> args{XBQ_PATH, "create", "--store", (folder / "DATA.XBQ").string()};
    fs::create_directory(folder / "content");
    for (const char* name : demo::kPackManifest) {
        const fs::path copy = folder / "content" / name;
        const fs::path original = fs::path(SORVANEL_CONTENT_DIR) / name;
        if (damaged && std::string(name) == damaged && keptBytes > 0)
            std::ofstream(copy, std::ios::binary) << readText(original).substr(0, keptBytes);
        else if (damaged && std::string(name) == damaged)
            std::ofstream(copy, std::ios::binary) << "this is not what the entry should hold\n";
        else
            fs::copy_file(original, copy);
        args.push_back(copy.string());
    }
    const ProgramRun packed = runProgram(args, folder.path());
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
}

TEST(StartupFailure, EachShowsItsMessageNamesTheEntryAndExitsNonZero)
{
    const std::string dataError = "Error: Data integrity error!";
    const FailureCase cases[] = {
        {"no pack", Pack::None, nullptr, {}, "sorvanel: DATA.XBQ not found; looked in:\n  "},
        {"not a pack",
         Pack::NotAPack,
         nullptr,
         {},
         "QORGL exception: Data integrity error or file(s) not present\n\nSor01.lwo: missing or damaged"},
        {"damaged logo", Pack::Built, "Logo_Main.bmp", {}, dataError},
        {"logo cut to 100 bytes", Pack::Built, "Logo_Main.bmp", {}, dataError, "", 100},
        {"cave picture cut short", Pack::Built, "greendirt.jpg", {}, dataError, "", 3000},
        {"damaged title scene", Pack::Built, "Sorvanel.lws", {}, dataError},
        {"damaged cave scene", Pack::Built, "grotte.lws", {}, dataError},
        {"damaged closing scene", Pack::Built, "sorvanel_rocker.lws", {}, dataError},
        {"damaged cave picture", Pack::Built, "greendirt.jpg", {}, dataError},
        {"damaged title music", Pack::Built, "intro_two.mo3", {}, dataError},
        {"no OpenGL",
         Pack::Built,
         nullptr,
         {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl-vendor.json"},
         "QORGL V2: Something went wrong with your OpenGL implementation. Please check it and try again!"},
        {"no multitexturing",
         Pack::Built,
         nullptr,
         {"MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture"},
         "QORGL Fatal Error: Oops!\n\nYour graphics card doesn't support multitexturing.",
         " --gl compat"},
        {"no OpenGL ES 3 asked for",
         Pack::Built,
         nullptr,
         {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl-vendor.json"},
         "QORGL V2: Something went wrong with your OpenGL implementation. Please check it and try again!",
         " --gl es"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("startup-failure");
        if (c.pack == Pack::Built) buildPack(folder, c.damagedEntry, c.keptBytes);
        if (c.pack == Pack::NotAPack) std::ofstream(folder / "DATA.XBQ") << "not a pack\n";
        // The program reads DATA.XBQ from its working folder.
        const ProgramRun run =
            runProgram({"/bin/sh", "-c",
                        "cd '" + folder.path().string() + "' && exec '" SORVANEL_PATH "' --headless --frames 5" +
                            std::string(c.switches)},
                       folder.path(), c.environment);
        EXPECT_EQ(run.exitCode, 1) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.damagedEntry) {
            EXPECT_NE(lowerCase(run.err).find(lowerCase(c.damagedEntry)), std::string::npos) << run.err;
        }
    }
}

// Without the switch, a driver with no fixed-function GL of its own leaves
// the drawing to ours, says so on one line, and the show plays.
TEST(StartupFailure, ADriverWithoutMultitexturingFallsBackToOurGl)
{
    ScratchFolder folder("startup-fallback");
    buildPack(folder, nullptr, 0);
    const ProgramRun run = runProgram(
        {"/bin/sh", "-c", "cd '" + folder.path().string() + "' && exec '" SORVANEL_PATH "' --headless --frames 5"},
        folder.path(), {"MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("the driver has no fixed-function GL (GL_ARB_multitexture is missing); drawing through "
                           "OpenGL ES 3\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("multitexturing."), std::string::npos) << run.err;
}

}  // namespace
