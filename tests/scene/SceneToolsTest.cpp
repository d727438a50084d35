// lwview and lwinfo run for real on a tiny scene of fixture objects: a lit,
// textured square the camera looks at, read from a folder, from a path to
// the scene file and from an .XBQ pack.
#include "picture/internal/PictureDecoder.h"
#include "tests/scene/SceneFixtures.h"
#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace fixtures;

namespace {

namespace fs = std::filesystem;

// A white square with a blue picture mapped over it, at the scene position
// (0, 0, 10) at frame 0 and (3, 0, 10) from frame 30 on, a white light at the
// camera and the camera at (0, 0, 5).
std::string tinyScene()
{
    // Times are given in seconds, so the key at 1 is frame 30, and the preview range of 60 frames
    // is twice the length of the move.
    std::vector<std::string> lines = {"FramesPerSecond 30", "PreviewLastFrame 60", "AmbientColor 1 1 1",
                                      "AmbientIntensity 0.1", "LoadObjectLayer 1 C:objects/tile.lwo"};
    // Span type 3 on the first key makes it linear; x goes from 0 to 3 in the first second and
    // holds there.
    append(lines, envelopeBlock(0, {{0, 0, 3}, {3, 1}}));
    for (int channel = 1; channel < 9; ++channel) {
        const float value = channel == 2 ? 10.0f : channel >= 6 ? 1.0f : 0.0f;
        // Still channels get two keys as well, because the first block's count of 2 applies to the
        // whole object. A block with one key would leave a zeroed second key, and the depth of 10
        // and the scales of 1 would be lost. Channel 2 is the depth and channels 6 to 8 are the
        // scales.
        append(lines, envelopeBlock(channel, {{value, 0}, {value, 1}}));
    }
    append(lines, {"AddLight", "LightName Lamp", "LightColor 1 1 1", "LightIntensity 1"});
    append(lines, stillMotion({0, 0, -5, 0, 0, 0, 1, 1, 1}));
    append(lines, {"AddCamera", "CameraName Eye"});
    append(lines, stillMotion({0, 0, 5, 0, 0, 0}));
    return sceneText(lines);
}

std::vector<std::uint8_t> tile()
{
    formats::Lwo2Writer writer;
    writer.tags({"Tile"});
    // The picture lies in the folder as plain blue.bmp: picture paths are looked up by base name,
    // while object paths keep their directory.
    writer.stillClip(1, "C:/maps/blue.bmp");
    squareLayer(writer, 0, 1.0f);
    SurfaceSpec surface;
    surface.name = "Tile";
    // Refers to the clip number 1 above; the two must agree for the picture to be mapped.
    surface.imageIndex = 1;
    writer.surface("Tile", surfaceChunks(surface));
    return writer.file();
}

class SceneTools : public testing::Test {
protected:
    void SetUp() override
    {
        // The object is stored under objects/, the path that remains once the scene's drive letter
        // is taken off.
        folder_.add("tiny.lws", tinyScene());
        folder_.add("objects/tile.lwo", tile());
        folder_.add("blue.bmp", bmp(16, 16, {0, 0, 255}));
    }

    ProgramRun run(const char* tool, const std::string& arguments)
    {
        return runShell(std::string(tool) + " " + arguments, folder_.directory());
    }

    // RGB of a pixel of a PNG, (0, 0) the top-left corner.
    static std::array<int, 3> pixelOf(const picture::DecodedPicture& picture, int x, int y)
    {
        // Pixels are four bytes in the order blue, green, red, alpha, without padding between
        // rows. For (320, 240) in a 640 by 480 picture the row is 239 and the offset (239 * 640 +
        // 320) * 4 = 613120.
        const std::size_t row = std::size_t(picture.height - 1 - y);  // decoded bottom row first
        const std::size_t at = (row * std::size_t(picture.width) + std::size_t(x)) * 4;
        return {picture.pixels[at + 2], picture.pixels[at + 1], picture.pixels[at]};
    }

    picture::DecodedPicture decode(const fs::path& png)
    {
        const std::string bytes = readText(png);
        picture::DecodedPicture picture;
        std::string error;
        // EXPECT and not ASSERT, since ASSERT needs a function that returns void. After a failure
        // the caller gets the picture as the decoder left it, so check its size before reading
        // pixels.
        EXPECT_TRUE(picture::decodePicture(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                           std::uint32_t(bytes.size()), picture, error))
            << error;
        return picture;
    }

    std::string dir() const { return folder_.directory().string(); }

    LoosePack folder_;
};

}  // namespace

TEST_F(SceneTools, LwviewRendersTheLitTexturedObjectWhereTheCameraLooks)
{
    const fs::path png = folder_.directory() / "frame.png";
    const ProgramRun run0 = run(LWVIEW_PATH, "tiny.lws --data " + dir() + " --frame 0 --out " + png.string());
    ASSERT_EQ(run0.exitCode, 0) << run0.err;
    const picture::DecodedPicture frame0 = decode(png);
    ASSERT_EQ(frame0.width, 640);
    ASSERT_EQ(frame0.height, 480);
    const auto centre = pixelOf(frame0, 320, 240);
    // Bounds instead of exact colours, because light and filtering change the shade; strong blue
    // with little red and green is enough to show the picture on the square.
    EXPECT_GT(centre[2], 150);  // the blue picture, lit
    EXPECT_LT(centre[0], 40);
    EXPECT_LT(centre[1], 40);
    EXPECT_EQ(pixelOf(frame0, 40, 240), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(pixelOf(frame0, 320, 20), (std::array<int, 3>{0, 0, 0}));  // above the band

    // At frame 30 the square has moved 3 units to the right: it now spans
    // columns 550 to 780.
    const ProgramRun run30 = run(LWVIEW_PATH, dir() + "/tiny.lws --frame 30.0 --out " + png.string());
    // This run gives the scene by its path and without --data, so the objects and the picture must
    // be found from the scene's own folder. It also writes over the first PNG.
    ASSERT_EQ(run30.exitCode, 0) << run30.err;
    const picture::DecodedPicture frame30 = decode(png);
    EXPECT_EQ(pixelOf(frame30, 320, 240), (std::array<int, 3>{0, 0, 0}));
    // Column 600 lies inside the span from 550 to the right edge at 639, and the middle is now
    // empty.
    EXPECT_GT(pixelOf(frame30, 600, 240)[2], 100);
}

TEST_F(SceneTools, LwviewSheetShowsEachSceneFromFirstToLastFrame)
{
    // Two rows of the same scene, three half-size frames each: 0, 30, 60.
    const fs::path png = folder_.directory() / "sheet.png";
    const ProgramRun sheet = run(LWVIEW_PATH, "tiny.lws tiny.lws --data " + dir() + " --sheet 3 --out " + png.string());
    ASSERT_EQ(sheet.exitCode, 0) << sheet.err;
    const picture::DecodedPicture picture = decode(png);
    ASSERT_EQ(picture.width, 3 * 320);
    ASSERT_EQ(picture.height, 2 * 240);
    for (const int top : {0, 240}) {
        EXPECT_GT(pixelOf(picture, 160, top + 120)[2], 150) << "frame 0: the square in the middle";
        // Frames 30 and 60 look the same, as x holds at 3 after its last key. At half size the
        // span from 550 to 780 becomes 275 to 390, so column 300 of the 320 shows the square and
        // column 160 does not.
        for (const int left : {320, 640}) {
            EXPECT_EQ(pixelOf(picture, left + 160, top + 120), (std::array<int, 3>{0, 0, 0})) << "moved away";
            EXPECT_GT(pixelOf(picture, left + 300, top + 120)[2], 100) << "to the right";
        }
    }
}

TEST_F(SceneTools, LwviewReadsAnXbqPack)
{
    const fs::path pack = folder_.directory() / "DATA.XBQ";
    const fs::path object = folder_.directory() / "objects" / "tile.lwo";
    const fs::path flat = folder_.directory() / "tile.lwo";
    fs::copy_file(object, flat);
    // The pack holds base names: the scene's path keeps its directory, so
    // the pack gets a scene that names the object without one.
    std::ofstream(folder_.directory() / "flat.lws", std::ios::binary) << [] {
        std::string text = tinyScene();
        // Removes the 8 characters of "objects/", which leaves C:tile.lwo, and so tile.lwo once
        // the drive letter is gone.
        text.replace(text.find("objects/"), 8, "");
        return text;
    }();
    // The temporary stream above closes at the end of its statement, so the scene is fully written
    // before the pack tool reads it.
    const std::string files = (folder_.directory() / "flat.lws").string() + " " + flat.string() + " " +
                              (folder_.directory() / "blue.bmp").string();
    const ProgramRun packed = run(XBQ_PATH, "create " + pack.string() + " " + files);
    ASSERT_EQ(packed.exitCode, 0) << packed.err;
    const fs::path png = folder_.directory() / "packed.png";
    const ProgramRun view = run(LWVIEW_PATH, "flat.lws --data " + pack.string() + " --out " + png.string());
    ASSERT_EQ(view.exitCode, 0) << view.err;
    // No --frame is given, and the square is in the middle as at frame 0.
    EXPECT_GT(pixelOf(decode(png), 320, 240)[2], 150);
}

TEST_F(SceneTools, LwviewReportsBadInputByName)
{
    const std::string png = (folder_.directory() / "x.png").string();
    const ProgramRun noScene = run(LWVIEW_PATH, "absent.lws --data " + dir() + " --out " + png);
    EXPECT_EQ(noScene.exitCode, 1);
    EXPECT_NE(noScene.err.find("absent.lws"), std::string::npos) << noScene.err;

    // A picture cut short is damaged, not a smaller picture.
    const std::vector<std::uint8_t> blue = bmp(16, 16, {0, 0, 255});
    // The steps of this test damage the shared folder one after another. The object is removed
    // last, because the picture is named inside it and the picture errors need it to be readable.
    folder_.add("blue.bmp", std::vector<std::uint8_t>(blue.begin(), blue.begin() + 100));
    const ProgramRun cutPicture = run(LWVIEW_PATH, "tiny.lws --data " + dir() + " --out " + png);
    EXPECT_EQ(cutPicture.exitCode, 1);
    // The message carries the path as the object spells it, with drive and directory, and not the
    // base name that was looked up.
    EXPECT_NE(cutPicture.err.find("C:/maps/blue.bmp"), std::string::npos) << cutPicture.err;

    fs::remove(folder_.directory() / "blue.bmp");
    const ProgramRun noPicture = run(LWVIEW_PATH, "tiny.lws --data " + dir() + " --out " + png);
    EXPECT_EQ(noPicture.exitCode, 1);
    EXPECT_NE(noPicture.err.find("C:/maps/blue.bmp"), std::string::npos) << noPicture.err;

    fs::remove(folder_.directory() / "objects" / "tile.lwo");
    const ProgramRun noObject = run(LWVIEW_PATH, "tiny.lws --data " + dir() + " --out " + png);
    EXPECT_EQ(noObject.exitCode, 1);
    EXPECT_NE(noObject.err.find("objects/tile.lwo"), std::string::npos) << noObject.err;
    // All the failing runs above were given this same output name, so none of them may have left a
    // picture behind.
    EXPECT_FALSE(fs::exists(png));

    // Wrong arguments end with 2 and the usage text, unreadable input with 1. The object is
    // already gone here, so a 2 also shows that arguments are judged before the scene is loaded.
    // Several scenes need --sheet, which takes a whole number above 0 and cannot be combined with
    // --frame.
    for (const std::string& arguments :
         {std::string("tiny.lws"), std::string("--out x.png"), "tiny.lws --frame soon --out " + png,
          "tiny.lws --bogus --out " + png, "tiny.lws tiny.lws --out " + png, "tiny.lws --sheet 0 --out " + png,
          "tiny.lws --sheet 2.5 --out " + png, "tiny.lws --sheet 2 --frame 1 --out " + png}) {
        const ProgramRun bad = run(LWVIEW_PATH, arguments);
        EXPECT_EQ(bad.exitCode, 2) << arguments;
        EXPECT_NE(bad.err.find("usage: lwview"), std::string::npos) << arguments;
    }
}

TEST_F(SceneTools, LwinfoDescribesTheScene)
{
    const ProgramRun info = run(LWINFO_PATH, "tiny.lws --data " + dir());
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // Loose pieces of the output are searched for, so their order does not matter. The type 1 is
    // what a light without a LightType line gets, and -1 stands for no morph target.
    for (const char* expected :
         {"\"previewLastFrame\": 60", "\"framesPerSecond\": 30", "\"ambientIntensity\": 0.1", "\"itemId\": 0",
          "\"itemName\": \"Objectlayer 1\"", "\"fileName\": \"objects/tile.lwo\"", "\"hasMotion\": true",
          "\"morphTargetId\": -1", "\"name\": \"Eye\"", "\"name\": \"Lamp\"", "\"lightType\": 1",
          "\"path\": \"C:/maps/blue.bmp\""}) {
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    }
    const ProgramRun byPath = run(LWINFO_PATH, dir() + "/tiny.lws");
    EXPECT_EQ(byPath.exitCode, 0) << byPath.err;
    // Given by path, the scene's folder serves as the data folder, so the two outputs must match
    // to the letter.
    EXPECT_EQ(byPath.out, info.out);

    const ProgramRun missing = run(LWINFO_PATH, "tiny.lws --data " + dir() + "/nowhere");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("nowhere"), std::string::npos);
}
