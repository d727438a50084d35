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

struct FailureCase {
    const char* name;
    bool withPack;
    const char* damagedEntry;  // holds garbage in the pack; null: the pack is intact
    std::vector<std::string> environment;
    std::string message;  // "caption: text" as standard error shows it
    const char* switches = "";
};

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// DATA.XBQ in `folder` from the build's content, with `damaged` (if any)
// holding garbage instead of its data.
void buildPack(const ScratchFolder& folder, const char* damaged)
{
    std::vector<std::string> args{XBQ_PATH, "create", "--store", (folder / "DATA.XBQ").string()};
    fs::create_directory(folder / "content");
    for (const char* name : demo::kPackManifest) {
        const fs::path copy = folder / "content" / name;
        if (damaged && std::string(name) == damaged)
            std::ofstream(copy, std::ios::binary) << "this is not what the entry should hold\n";
        else
            fs::copy_file(fs::path(SORVANEL_CONTENT_DIR) / name, copy);
        args.push_back(copy.string());
    }
    const ProgramRun packed = runProgram(args, folder.path());
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
}

TEST(StartupFailure, EachShowsItsMessageNamesTheEntryAndExitsNonZero)
{
    const std::string dataError = "Error: Data integrity error!";
    const FailureCase cases[] = {
        {"no pack", false, nullptr, {}, "QORGL exception: Data not present error, maybe error in file."},
        {"damaged logo", true, "Logo_Main.bmp", {}, dataError},
        {"damaged title scene", true, "Sorvanel.lws", {}, dataError},
        {"damaged cave scene", true, "grotte.lws", {}, dataError},
        {"damaged closing scene", true, "sorvanel_rocker.lws", {}, dataError},
        {"damaged cave picture", true, "greendirt.jpg", {}, dataError},
        {"damaged title music", true, "intro_two.mo3", {}, dataError},
        {"no OpenGL",
         true,
         nullptr,
         {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl-vendor.json"},
         "QORGL V2: Something went wrong with your OpenGL implementation. Please check it and try again!"},
        {"no multitexturing",
         true,
         nullptr,
         {"MESA_EXTENSION_OVERRIDE=-GL_ARB_multitexture"},
         "QORGL Fatal Error: Oops!\n\nYour graphics card doesn't support multitexturing.",
         " --gl compat"},
        {"no OpenGL ES 3 asked for",
         true,
         nullptr,
         {"__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl-vendor.json"},
         "QORGL V2: Something went wrong with your OpenGL implementation. Please check it and try again!",
         " --gl es"},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("startup-failure");
        if (c.withPack) buildPack(folder, c.damagedEntry);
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
    buildPack(folder, nullptr);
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
