// Every program answers as programs do: --help (and -h) print the usage on
// standard output and exit 0, --version prints the version the packages
// carry, and a wrong option is named on standard error with the usage after
// it, for status 2.
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Program {
    const char* name;
    const char* path;
};

constexpr Program kPrograms[] = {
    {"sorvanel", SORVANEL_PATH}, {"xbq", XBQ_PATH},       {"mp3dec", MP3DEC_PATH},
    {"lwinfo", LWINFO_PATH},     {"lwview", LWVIEW_PATH}, {"playtrack", PLAYTRACK_PATH},
};

class ProgramAnswers : public testing::Test {
protected:
    ProgramRun run(const Program& program, const std::string& arguments)
    {
        return runShell("cd '" + folder_.path().string() + "' && '" + program.path + "' " + arguments, folder_.path());
    }
    ScratchFolder folder_{"program-answers"};
};

TEST_F(ProgramAnswers, HelpPrintsTheUsageOnStandardOutput)
{
    for (const Program& program : kPrograms) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE(std::string(program.name) + " " + help);
            const ProgramRun answer = run(program, help);
            EXPECT_EQ(answer.exitCode, 0);
            EXPECT_EQ(answer.out.rfind(std::string("usage: ") + program.name + " ", 0), 0u) << answer.out;
            EXPECT_NE(answer.out.find("--version"), std::string::npos) << answer.out;
            EXPECT_EQ(answer.err, "");
        }
        // A standard output that cannot take the usage is a failure, said.
        const ProgramRun full = run(program, "--help >/dev/full");
        EXPECT_EQ(full.exitCode, 1) << program.name;
        EXPECT_NE(full.err.find("standard output: No space left on device"), std::string::npos) << full.err;
    }
}

TEST_F(ProgramAnswers, VersionIsThePackagesVersion)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const ProgramRun answer = run(program, "--version");
        EXPECT_EQ(answer.exitCode, 0);
        EXPECT_EQ(answer.out, std::string(program.name) + " (Sorvanel) " SORVANEL_VERSION "\n");
        EXPECT_EQ(answer.err, "");
    }
}

TEST_F(ProgramAnswers, AnUnknownOptionIsNamedWithTheUsageOnStandardError)
{
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.name);
        const ProgramRun answer = run(program, "--bogus");
        EXPECT_EQ(answer.exitCode, 2);
        EXPECT_EQ(answer.err.rfind(std::string(program.name) + ": unknown option --bogus", 0), 0u) << answer.err;
        EXPECT_NE(answer.err.find(std::string("\nusage: ") + program.name + " "), std::string::npos) << answer.err;
        EXPECT_EQ(answer.out, "");
    }
}

}  // namespace
