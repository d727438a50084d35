// The lwinfo program run for real on object files written by the tests.
#include "formats/Lwo2Writer.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class Lwinfo : public testing::Test {
protected:
    fs::path write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }

    ProgramRun run(const std::string& arguments) { return runShell(std::string(LWINFO_PATH) + " " + arguments, dir_); }

    // True when python3 accepts the text as JSON (or python3 is missing).
    bool validJson(const std::string& text)
    {
        if (std::system("command -v python3 >/dev/null 2>&1") != 0) return true;
        const fs::path file = dir_ / "check.json";
        std::ofstream(file) << text;
        return std::system(("python3 -c 'import json,sys; json.load(open(sys.argv[1]))' " + file.string()).c_str()) ==
               0;
    }

    const ScratchFolder scratch_{"lwinfo"};
    const fs::path dir_ = scratch_.path();
};

TEST_F(Lwinfo, DescribesLayersSurfacesAndClips)
{
    const auto bytes =
        formats::Lwo2Writer()
            .tags({"Rock \"grey\" \\ \x01", "Unused"})
            .layer(0, 1, {1.5f, 0, -2}, "")
            .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
            .polygons({{0, 1, 2, 3}})
            .polygonTags({{0, 0}})
            .stillClip(2, "C:/maps/rock.jpg")
            .surface("Rock \"grey\" \\ \x01", formats::Lwo2Bytes()
                                                  .sub("COLR", formats::Lwo2Bytes().vec12(1, 0.5f, 0.25f).vx(0))
                                                  .sub("SIDE", formats::Lwo2Bytes().u2(3))
                                                  .sub("BLOK", formats::Lwo2Bytes()
                                                                   .sub("PROJ", formats::Lwo2Bytes().u2(0))
                                                                   .sub("IMAG", formats::Lwo2Bytes().vx(2))))
            .file();
    const ProgramRun r = run(write("rock.lwo", bytes).string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(validJson(r.out)) << r.out;
    for (const char* expected : {"\"layerNumber\": 1", "\"itemName\": \"Objectlayer 1\"", "\"fileName\": \"rock.lwo\"",
                                 "\"pivot\": [1.5, 0, -2]", "\"points\": 4", "\"triangles\": 2", "\"hidden\": true",
                                 "\"name\": \"Rock \\\"grey\\\" \\\\ \\u0001\"", "\"color\": [1, 0.5, 0.25, 1]",
                                 "\"doubleSided\": true", "\"imageIndex\": 2", "\"projectionFlags\": 16",
                                 "\"name\": \"Unused\"", "\"index\": 2", "\"path\": \"C:/maps/rock.jpg\""}) {
        EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
    }
}

TEST_F(Lwinfo, TraceGoesToStandardErrorOnlyWhenAsked)
{
    const auto bytes =
        formats::Lwo2Writer().chunk("ENVL", formats::Lwo2Bytes().u2(1).sub("PRE ", formats::Lwo2Bytes().u2(1))).file();
    const fs::path path = write("env.lwo", bytes);
    const ProgramRun quiet = run(path.string());
    ASSERT_EQ(quiet.exitCode, 0);
    EXPECT_EQ(quiet.err, "");
    const ProgramRun traced = run("--trace " + path.string());
    ASSERT_EQ(traced.exitCode, 0);
    EXPECT_EQ(traced.err, "ENVL [10] [1]\n\t[PRE ] (2) <1>\n");
    EXPECT_EQ(traced.out, quiet.out);
    EXPECT_TRUE(validJson(traced.out));
}

TEST_F(Lwinfo, FailuresNameTheFileAndExitNonZero)
{
    const ProgramRun usage = run("");
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_NE(usage.err.find("usage: lwinfo"), std::string::npos);
    EXPECT_EQ(run("--bogus x.lwo").exitCode, 2);

    const std::string missing = (dir_ / "missing.lwo").string();
    const ProgramRun absent = run(missing);
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_NE(absent.err.find(missing), std::string::npos);
    EXPECT_EQ(absent.out, "");

    const fs::path text = write("notes.lwo", {'h', 'e', 'l', 'l', 'o'});
    const ProgramRun wrong = run(text.string());
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find(text.string()), std::string::npos);
    EXPECT_NE(wrong.err.find("not an object file"), std::string::npos);
}

TEST_F(Lwinfo, ReadsARealModellerFile)
{
    const ProgramRun r = run(std::string(SORVANEL_TEST_DATA "/lightwave/lwo2/hierarchy.lwo"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(validJson(r.out));
    EXPECT_NE(r.out.find("\"itemName\": \"GrandChildOfRoot0\""), std::string::npos);
}

TEST_F(Lwinfo, ReadsEveryLightWaveVersionAndRefusesOtherFormsByName)
{
    const struct {
        const char* file;
        const char* form;
    } versions[] = {
        {"lwo2/hierarchy.lwo", "LWO2"},
        {"lwo3/Cube02-MultipleLayers.lwo", "LWO3"},
        {"lwob/ConcavePolygon.lwo", "LWOB"},
    };
    for (const auto& v : versions) {
        const ProgramRun r = run(std::string(SORVANEL_TEST_DATA "/lightwave/") + v.file);
        ASSERT_EQ(r.exitCode, 0) << v.file << ": " << r.err;
        EXPECT_TRUE(validJson(r.out));
        EXPECT_NE(r.out.find(std::string("\"form\": \"") + v.form + "\""), std::string::npos) << r.out;
        const bool demoReadsIt = std::string(v.form) == "LWO2";
        EXPECT_EQ(r.out.find("the demo reads only LWO2 objects") == std::string::npos, demoReadsIt) << r.out;
    }

    const std::string modo = SORVANEL_TEST_DATA "/lightwave/lxob/sphereWithVertMap.lxo";
    const ProgramRun refused = run(modo);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_NE(refused.err.find(modo + ": a modo object (FORM ... LXOB)"), std::string::npos) << refused.err;
}

TEST_F(Lwinfo, SaysWhereTheDemoWouldReadAnObjectOtherwise)
{
    const auto bytes = formats::Lwo2Writer()
                           .layer(0, 0, {}, "")
                           .points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
                           .polygons({{0, 1, 2, 3}}, "CURV")
                           .polygons({{0, 1, 2}})
                           .file();
    const ProgramRun r = run(write("curve.lwo", bytes).string());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(validJson(r.out));
    EXPECT_NE(r.out.find("\"triangles\": 1"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"layer 1: the demo reads 4 points and 3 triangles\""), std::string::npos) << r.out;
}

TEST_F(Lwinfo, DamagedObjectEndsWithTheFileAndTheFault)
{
    std::ifstream in(SORVANEL_TEST_DATA "/lightwave/lwo3/SmoothingSphere.lwo", std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    bytes.resize(1000);  // inside the points
    const fs::path cut = write("cut.lwo", bytes);
    const ProgramRun r = run(cut.string());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(cut.string() + ": damaged LWO3 object: chunk PNTS at byte 102: runs past the end of the file"),
              std::string::npos)
        << r.err;
}

}  // namespace
