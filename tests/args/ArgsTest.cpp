// The command-line parser on a table of its own: options with and without
// values, "--" and "=", the operand counts, the errors it names (unknown
// option, missing value, wrong value, a value a switch does not take), the
// usage it makes from the table, and its value readers.
#include "args/Args.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct Settings {
    bool loud = false;
    std::string out;
    int width = 0, height = 0;
    double rate = 0;
};

constexpr args::Option<Settings> kOptions[] = {
    {"--loud", "", "say more", args::flag<&Settings::loud>},
    {"--out", "FILE", "where to write", args::text<&Settings::out>},
    {"--size", "WxH", "frame size\nsecond line",
     [](Settings& s, std::string_view v) { return args::readFrameSize(v, s.width, s.height); }},
    {"--rate", "R", "a rate", [](Settings& s, std::string_view v) { return args::readNumber(v, s.rate); }},
};
constexpr std::string_view kForms[] = {"[--loud] [--out FILE] [--] INPUT...", "--size WxH INPUT"};
constexpr args::Program<Settings> kProgram{"demo", kForms, kOptions, {"input", 1, 2}, "  INPUT  what to read"};

struct Parsed {
    std::optional<int> end;
    Settings settings;
    std::vector<std::string> operands;
    std::string out, err;
};

Parsed parse(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "demo");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    Parsed run;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    run.end = args::parse(kProgram, int(argv.size()), argv.data(), run.settings, run.operands);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

TEST(Args, OptionsAndOperandsAreRead)
{
    const Parsed run = parse({"a", "--loud", "--out", "x.png", "--size=640x480", "--rate", "-2.5"});
    ASSERT_FALSE(run.end) << run.err;
    EXPECT_TRUE(run.settings.loud);
    EXPECT_EQ(run.settings.out, "x.png");
    EXPECT_EQ(run.settings.width, 640);
    EXPECT_EQ(run.settings.height, 480);
    EXPECT_EQ(run.settings.rate, -2.5);
    EXPECT_EQ(run.operands, std::vector<std::string>{"a"});
    EXPECT_EQ(run.err, "");

    // After "--" everything is an operand, and "-" always is.
    const Parsed ended = parse({"--", "--loud", "-"});
    ASSERT_FALSE(ended.end) << ended.err;
    EXPECT_FALSE(ended.settings.loud);
    EXPECT_EQ(ended.operands, (std::vector<std::string>{"--loud", "-"}));
    // A value may begin with a dash: it is the option's.
    const Parsed dashed = parse({"--out", "-x", "in"});
    ASSERT_FALSE(dashed.end) << dashed.err;
    EXPECT_EQ(dashed.settings.out, "-x");
}

TEST(Args, WrongArgumentsAreNamedWithTheUsageAfterThem)
{
    const struct {
        std::vector<std::string> arguments;
        const char* says;
    } cases[] = {
        {{"--bogus", "a"}, "demo: unknown option --bogus (put -- before a file name that begins with -)\n"},
        {{"-a"}, "demo: unknown option -a "},
        {{"a", "--out"}, "demo: --out needs a value (FILE)\n"},
        {{"a", "--out="}, "demo: --out needs a value (FILE)\n"},
        {{"a", "--out", ""}, "demo: --out needs a value (FILE)\n"},
        {{"a", "--size", "640x"}, "demo: --size wants WxH, not '640x'\n"},
        {{"a", "--size", "319x240"}, "demo: --size wants WxH, not '319x240'\n"},
        {{"a", "--rate", "fast"}, "demo: --rate wants R, not 'fast'\n"},
        {{"a", "--loud=yes"}, "demo: --loud takes no value\n"},
        {{}, "demo: no input given\n"},
        {{"a", "b", "c"}, "demo: too many inputs: c\n"},
        {{"a", ""}, "demo: empty input name\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const Parsed run = parse(c.arguments);
        EXPECT_EQ(run.end, args::kUsageError);
        EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\nusage: demo [--loud]"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(Args, HelpAndVersionAnswerOnStandardOutputAndEndTheProgram)
{
    const Parsed help = parse({"--bogus-later-is-not-read", "--help"});
    EXPECT_EQ(help.end, args::kUsageError) << "the first wrong argument ends the reading";
    for (const char* asked : {"--help", "-h"}) {
        const Parsed run = parse({asked, "--bogus"});
        EXPECT_EQ(run.end, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, "usage: demo [--loud] [--out FILE] [--] INPUT...\n"
                           "       demo --size WxH INPUT\n"
                           "  --loud      say more\n"
                           "  --out FILE  where to write\n"
                           "  --size WxH  frame size\n"
                           "              second line\n"
                           "  --rate R    a rate\n"
                           "  --help      print this usage and exit\n"
                           "  --version   print the version and exit\n"
                           "  INPUT  what to read\n");
    }
    const Parsed version = parse({"--version"});
    EXPECT_EQ(version.end, 0);
    EXPECT_EQ(version.out, "demo (Sorvanel) " + std::string(args::version()) + "\n");
    EXPECT_FALSE(args::version().empty());
}

TEST(Args, FrameSizesAreWxHWithinTheRenderedRange)
{
    for (const char* size : {"320x240", "7680x4320", "640x480", "01280x0720"}) {
        int width = 0, height = 0;
        EXPECT_TRUE(args::readFrameSize(size, width, height)) << size;
    }
    for (const char* size : {"319x240", "640x239", "7681x480", "640x4321", "640", "640x", "x480", "640x480x2",
                             "-640x480", "640X480", "640x480 ", " 640x480", "99999999999x480", "+640x480", ""}) {
        int width = 1, height = 2;
        EXPECT_FALSE(args::readFrameSize(size, width, height)) << size;
        EXPECT_EQ(width, 1);
        EXPECT_EQ(height, 2);
    }
    double number = 0;
    EXPECT_TRUE(args::readNumber("1e3", number));
    EXPECT_EQ(number, 1000);
    for (const char* text : {"", "1x", "inf", "nan", "1e999"}) EXPECT_FALSE(args::readNumber(text, number)) << text;
}

}  // namespace
