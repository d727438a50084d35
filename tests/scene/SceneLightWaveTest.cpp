// The scene reader under LightWave's rules: real scenes saved by LightWave
// (formats 2, 3 and 5, LF lines) placed where their keys put them, every
// key shape and end behaviour against values worked out by hand from the
// files' keys, and made scenes for what the real ones lack (format 1,
// parents, pivots, targets, bones, several loads of one file, envelopes for
// zoom and intensity). Parsed without GL.
#include "scene/Envelope.h"
#include "scene/Scene.h"
#include "scene/SceneParser.h"
#include "scene/ScenePlacement.h"
#include "tests/scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

using namespace fixtures;

namespace {

const std::filesystem::path kRealScenes = SORVANEL_TEST_DATA "/lightwave/lws";

std::string readText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path)
{
    const std::string text = readText(path);
    return {text.begin(), text.end()};
}

// A scene read by LightWave's rules from a pack of the given files.
struct LightWaveScene {
    explicit LightWaveScene(const std::string& text,
                            const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files = {})
    {
        pack.add("test.lws", text);
        for (const auto& [name, bytes] : files) pack.add(name, bytes);
        ok = parser.parse(pack.open(), "test.lws", scene);
    }

    const scene::SceneItem& item(std::size_t index) const { return scene.items.at(index); }
    std::array<double, 3> position(std::size_t index, float frame) const
    {
        return scene::placeItems(scene, frame).at(index).position;
    }
    bool noted(const std::string& words) const
    {
        for (const auto& difference : parser.demoDifferences()) {
            if (difference.what.find(words) != std::string::npos) return true;
        }
        return false;
    }

    LoosePack pack;
    scene::Scene scene{nullptr};
    scene::SceneParser parser{scene::SceneRules::LightWave};
    bool ok = false;
};

LightWaveScene realScene(const std::string& name)
{
    return LightWaveScene(readText(kRealScenes / name),
                          {{"simple_cube.lwo", readBytes(kRealScenes / "simple_cube.lwo")}});
}

std::size_t countLines(const std::string& text, const std::vector<std::string>& keywords)
{
    std::istringstream in(text);
    std::size_t count = 0;
    for (std::string line; std::getline(in, line);) {
        for (const std::string& keyword : keywords) {
            if (line.compare(0, keyword.size() + 1, keyword + " ") == 0 || line == keyword) ++count;
        }
    }
    return count;
}

// LF lines of a scene of `format`.
std::string lfScene(int format, const std::vector<std::string>& lines)
{
    std::string text = "LWSC\n" + std::to_string(format) + "\n\n";
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Format 3+ channel blocks holding still at the given values.
std::vector<std::string> still(const std::vector<double>& channels)
{
    std::vector<std::string> lines = {"ObjectMotion", "NumChannels " + std::to_string(channels.size())};
    for (std::size_t c = 0; c < channels.size(); ++c) {
        append(lines, {"Channel " + std::to_string(c), "{ Envelope", "  1",
                       "  Key " + number(channels[c]) + " 0 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"});
    }
    return lines;
}

constexpr double kQuarterTurn = 1.5707963267948966;

void expectNear(const std::array<double, 3>& got, const std::array<double, 3>& want, double tolerance = 1e-4)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[std::size_t(i)], want[std::size_t(i)], tolerance) << "axis " << i;
}

}  // namespace

// Every real scene loads, with as many items of each kind as the file adds,
// and its cube stands where its keys put it at the chosen frames. The
// expected x (or y, z) values are worked out by hand from each file's keys.
TEST(LightWaveScene, RealScenesPlaceTheirItemsWhereTheKeysPutThem)
{
    struct Case {
        const char* file;
        float frame;
        std::array<double, 3> position;
    };
    const Case cases[] = {
        // TCB keys 0 @ 0, 2.06911 @ 20, -2.37487 @ 40; constant after.
        {"move_x.lws", 0, {0, -0.04, 0}},
        {"move_x.lws", 20, {2.06911, -0.04, 0}},
        {"move_x.lws", 10, {1.44163, -0.04, 0}},
        {"move_x.lws", 60, {-2.37487, -0.04, 0}},
        // The same motion in formats 3 and 2 (degrees, 0..255 colours).
        {"move_x_oldformat_6.lws", 10, {1.44163, -0.04, 0}},
        {"move_x_oldformat_56.lws", 10, {1.44163, -0.04, 0}},
        {"move_x_oldformat_56.lws", 40, {-2.37487, -0.04, 0}},
        // Keys 0 @ 0, 2.13819 @ 20, -1.63818 @ 39, each behaviour after.
        {"move_x_post_constant.lws", 50, {-1.63818, 0, 0}},
        {"move_x_post_reset.lws", 50, {0, 0, 0}},
        {"move_x_post_repeat.lws", 59, {2.13819, 0, 0}},
        {"move_x_post_repeat.lws", 49, {1.44138, 0, 0}},
        {"move_x_post_offset_repeat.lws", 59, {2.13819 - 1.63818, 0, 0}},
        {"move_x_post_linear.lws", 49, {-3.62574, 0, 0}},
        // x: 0 @ 0, 1.92492 @ 20, -0.52300 @ 60; z: 0 @ 0, -2.65612 @ 40,
        // -0.09580 @ 89.
        {"move_xz_linear.lws", 10, {0.96246, 0, -0.66403}},
        {"move_xz_linear.lws", 40, {0.70096, 0, -2.65612}},
        {"move_xz_stepped.lws", 10, {0, 0, 0}},
        {"move_xz_stepped.lws", 30, {1.92492, 0, 0}},
        {"move_xz_stepped.lws", 60, {-0.52300, 0, -2.65612}},
        // Hermite: the spans' own tangents, x 2.01449 and -0.17433 halfway
        // along, z -2.65556 and -0.04306 a quarter along.
        {"move_xz_hermite.lws", 10, {0.96246 + 0.125 * 2.01449 + 0.125 * 0.17433, 0, -0.78644}},
        // Bezier: x's handles a third of the way along, 0.64163 above the
        // first key and 0.01291 above the second (the curve's halfway); z's
        // at 13.333 and 26.027 frames, the curve's parameter 0.25228 at
        // frame 10.
        {"move_xz_bezier.lws", 10, {0.375 * 0.64163 + 0.375 * (1.92492 + 0.01291) + 0.125 * 1.92492, 0, -0.79527}},
        // y: 0 @ 0, 0 @ 30, 0.98910 @ 51; offset repeat before, oscillation
        // after: frame 61 mirrors frame 41; frame -10 is frame 41 less a
        // cycle's rise.
        {"move_y_pre_ofrep_post_osc.lws", 41, {0, 0.44899, 0}},
        {"move_y_pre_ofrep_post_osc.lws", 61, {0, 0.44899, 0}},
        {"move_y_pre_ofrep_post_osc.lws", -10, {0, 0.44899 - 0.98910, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " at frame " + std::to_string(c.frame));
        const LightWaveScene s = realScene(c.file);
        ASSERT_TRUE(s.ok) << s.parser.error();
        ASSERT_FALSE(s.scene.items.empty());
        ASSERT_EQ(s.item(0).kind, scene::SceneItem::Kind::Object);
        expectNear(s.position(0, c.frame), c.position, 2e-3);
    }
}

TEST(LightWaveScene, RealScenesHaveTheFilesItemCountsAndCamera)
{
    int scenes = 0;
    for (const auto& file : std::filesystem::directory_iterator(kRealScenes)) {
        if (file.path().extension() != ".lws") continue;
        ++scenes;
        SCOPED_TRACE(file.path().filename().string());
        const std::string text = readText(file.path());
        const LightWaveScene s = realScene(file.path().filename().string());
        ASSERT_TRUE(s.ok) << s.parser.error();
        std::size_t objects = 0, lights = 0, cameras = 0;
        for (const auto& item : s.scene.items) {
            objects += item.kind == scene::SceneItem::Kind::Object;
            lights += item.kind == scene::SceneItem::Kind::Light;
            cameras += item.kind == scene::SceneItem::Kind::Camera;
        }
        EXPECT_EQ(objects, countLines(text, {"LoadObjectLayer", "LoadObject", "AddNullObject"}));
        EXPECT_EQ(lights, countLines(text, {"AddLight"}));
        EXPECT_EQ(cameras, countLines(text, {"AddCamera"}));
        ASSERT_EQ(s.scene.items.size(), 3u);
        EXPECT_EQ(s.item(0).object->pointCount(), 8u);
        EXPECT_EQ(s.item(0).object->triangleCount(), 12u);
        // Every one keeps its camera and light still at the same place.
        expectNear(s.position(2, 17), {-0.1, 0.95, -6.384});
        expectNear(s.position(1, 17), {-2, 2, -2});
        EXPECT_FLOAT_EQ(s.item(2).camera->zoomFactor, 3.2f);
        EXPECT_FLOAT_EQ(s.item(1).light->color[0], 1.0f);
        EXPECT_FLOAT_EQ(s.scene.ambientIntensity, 0.05f);
    }
    EXPECT_EQ(scenes, 14);
}

// LightWave stores, beside each TCB key, the tangents it draws its spans
// with; the curve worked out from tension, continuity and bias meets them.
TEST(LightWaveScene, TcbSpansAgreeWithTheTangentsLightWaveStores)
{
    const LightWaveScene s = realScene("move_x_post_constant.lws");
    ASSERT_TRUE(s.ok);
    const scene::Envelope* x = s.item(0).channels[scene::SceneItem::PosX];
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->keyCount(), 3);
    for (std::size_t span = 0; span + 1 < x->keys.size(); ++span) {
        const scene::EnvelopeKey& k0 = x->keys[span];
        const scene::EnvelopeKey& k1 = x->keys[span + 1];
        const double u = 0.3;
        const double h00 = 2 * u * u * u - 3 * u * u + 1, h01 = 3 * u * u - 2 * u * u * u;
        const double h10 = u * u * u - 2 * u * u + u, h11 = u * u * u - u * u;
        const double stored = h00 * k0.value + h01 * k1.value + h10 * k0.tangent + h11 * k1.finalTangent;
        EXPECT_NEAR(x->evaluate(k0.frame + float(u) * (k1.frame - k0.frame)), stored, 1e-3) << "span " << span;
    }
}

TEST(LightWaveScene, NotesWhereTheDemoWouldReadARealSceneOtherwise)
{
    const LightWaveScene s = realScene("move_x.lws");
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.parser.format(), 5);
    EXPECT_TRUE(s.noted("LF alone"));
    EXPECT_TRUE(s.noted("item id 10000000"));
    EXPECT_TRUE(s.noted("a channel with 1 keys where the item's first has 3"));
    const LightWaveScene old = realScene("move_x_oldformat_56.lws");
    EXPECT_TRUE(old.noted("old layout"));
    const LightWaveScene oscillating = realScene("move_y_pre_ofrep_post_osc.lws");
    EXPECT_TRUE(oscillating.noted("does not hold its end keys"));
    EXPECT_TRUE(oscillating.noted("negative frame"));
    EXPECT_EQ(oscillating.scene.previewFirstFrame, -240.0f);
}

// A scene in the demo's own form (CR LF, format 3, equal key counts, no
// ids) gives no notes.
TEST(LightWaveScene, TheDemosOwnFormGivesNoNotes)
{
    std::vector<std::string> lines = {"FramesPerSecond 30", "LoadObjectLayer 1 box.lwo"};
    append(lines, stillMotion(objectAt(1, 2, 3)));
    append(lines, {"AddLight", "LightName Lamp", "LightColor 1 1 1", "LightIntensity 1"});
    append(lines, stillMotion({0, 0, -5, 0, 0, 0, 1, 1, 1}));
    LightWaveScene s(sceneText(lines), {{"box.lwo", squareObject(1)}});
    ASSERT_TRUE(s.ok) << s.parser.error();
    for (const auto& difference : s.parser.demoDifferences())
        ADD_FAILURE() << difference.line << ": " << difference.what;
    expectNear(s.position(0, 0), {1, 2, 3});
}

// Parents carry their children (on their pivot, with their turn and scale),
// a pivot moves only the object's points, a target aims its item, bones are
// read without touching the object before them, and each load of a file is
// an item of its own.
TEST(LightWaveScene, ParentsPivotsTargetsBonesAndRepeatedLoads)
{
    std::vector<std::string> lines = {"FramesPerSecond 30", "LoadObjectLayer 1 10000000 Objects/car body.lwo"};
    append(lines, still({2, 0, 0, kQuarterTurn, 0, 0, 2, 2, 2}));
    append(lines, {"PivotPosition 0.5 0 0", "AddBone 40000000", "BoneName Spine"});
    append(lines, still({9, 9, 9}));
    append(lines, {"LoadObjectLayer 1 10000001 Objects/car body.lwo"});
    append(lines, still({0, 0, 1}));
    append(lines, {"ParentItem 10000000", "AddNullObject 10000002 Front Left Wheel"});
    append(lines, still({0, 1, 0}));
    append(lines, {"ParentItem 10000001", "AddCamera 30000000", "CameraName Chase Cam"});
    append(lines, still({0, 0, -5}));
    append(lines, {"TargetItem 10000002", "AddLight 20000000", "LightName Key Light"});
    append(lines, still({1, 1, 1}));
    append(lines, {"ParentItem 30000000"});
    LightWaveScene s(lfScene(5, lines), {{"car body.lwo", squareObject(1)}});
    ASSERT_TRUE(s.ok) << s.parser.error();
    ASSERT_EQ(s.scene.items.size(), 6u);
    EXPECT_EQ(s.item(1).kind, scene::SceneItem::Kind::Bone);
    EXPECT_EQ(s.item(1).name, "Spine");
    EXPECT_EQ(s.item(3).name, "Front Left Wheel");
    EXPECT_EQ(s.item(4).camera->name, "Chase Cam");
    EXPECT_EQ(s.item(5).light->name, "Key Light");
    ASSERT_NE(s.item(0).object, s.item(2).object);  // two loads, two items
    EXPECT_EQ(s.item(2).parent, 0);
    // The body: at (2, 0, 0), turned a quarter to the right, twice as big;
    // the bone's keys left it alone.
    expectNear(s.position(0, 0), {2, 0, 0});
    // Its points turn about the pivot (0.5, 0, 0): the file's (0.5, 0, 1)
    // lies 2 along +z from the pivot, which the turn sends to +x.
    const scene::Matrix mesh = scene::placeItems(s.scene, 0)[0].mesh;
    const double p[3] = {0.5, 0, 1};
    const double x = mesh[0] * p[0] + mesh[4] * p[1] + mesh[8] * p[2] + mesh[12];
    const double z = mesh[2] * p[0] + mesh[6] * p[1] + mesh[10] * p[2] + mesh[14];
    EXPECT_NEAR(x, 4.0, 1e-6);
    EXPECT_NEAR(z, 0.0, 1e-6);
    // The second load hangs 1 along the body's +z: 2 along the world's +x.
    expectNear(s.position(2, 0), {4, 0, 0});
    // The wheel 1 up from that, scaled by the body's 2.
    expectNear(s.position(3, 0), {4, 2, 0});
    // The camera aims at the wheel; the light hangs on the camera.
    const scene::Matrix camera = scene::placeItems(s.scene, 0)[4].frame;
    const double toWheel[3] = {4, 2, 5};
    const double length = std::sqrt(4 * 4 + 2 * 2 + 5 * 5);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(camera[std::size_t(8 + i)], toWheel[i] / length, 1e-6);
    const std::array<double, 3> light = s.position(5, 0);
    const double lightLocal[3] = {1, 1, 1};
    for (int i = 0; i < 3; ++i) {
        const double want = camera[std::size_t(i)] * lightLocal[0] + camera[std::size_t(4 + i)] * lightLocal[1] +
                            camera[std::size_t(8 + i)] * lightLocal[2] + camera[std::size_t(12 + i)];
        EXPECT_NEAR(light[std::size_t(i)], want, 1e-6);
    }
    EXPECT_TRUE(s.noted("again"));
    EXPECT_TRUE(s.noted("bone"));
    EXPECT_TRUE(s.noted("parent"));
    EXPECT_TRUE(s.noted("pivot other than"));
    EXPECT_TRUE(s.noted("a name with a space"));
}

// Format 1 (LightWave 5): LoadObject, motions as lines of values in degrees,
// frames as numbers, colours 0 to 255, ParentObject by number, an intensity
// envelope in the old layout, CR LF lines.
TEST(LightWaveScene, FormatOneScenes)
{
    const std::vector<std::string> lines = {"FirstFrame 1",
                                            "LastFrame 60",
                                            "FramesPerSecond 30",
                                            "LoadObject Z:Dev\\models\\box.lwo",
                                            "ObjectMotion (unnamed)",
                                            "  9",
                                            "  2",
                                            "  0 0 0 90 0 0 1 1 1",
                                            "  0 0 0 0 0",
                                            "  10 0 0 90 0 0 1 1 1",
                                            "  30 0 0 0 0",
                                            "EndBehavior 1",
                                            "AddNullObject Null Thing",
                                            "ObjectMotion (unnamed)",
                                            "  9",
                                            "  1",
                                            "  0 0 5 0 0 0 1 1 1",
                                            "  0 0 0 0 0",
                                            "EndBehavior 1",
                                            "ParentObject 1",
                                            "AmbientColor 255 255 255",
                                            "AmbIntensity 0.25",
                                            "AddLight",
                                            "LightName Sun",
                                            "LightMotion (unnamed)",
                                            "  9",
                                            "  1",
                                            "  0 4 0 0 0 0 1 1 1",
                                            "  0 0 0 0 0",
                                            "EndBehavior 1",
                                            "LightColor 255 0 51",
                                            "LgtIntensity (envelope)",
                                            "  1",
                                            "  2",
                                            "  0.5",
                                            "  0 0 0 0 0",
                                            "  1.5",
                                            "  30 1 0 0 0",
                                            "EndBehavior 1",
                                            "LightType 1",
                                            "AddCamera",
                                            "CameraMotion (unnamed)",
                                            "  6",
                                            "  1",
                                            "  0 0 -8 0 0 0",
                                            "  0 0 0 0 0",
                                            "EndBehavior 1",
                                            "ZoomFactor 4"};
    std::string text = "LWSC\r\n1\r\n\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    LightWaveScene s(text, {{"box.lwo", squareObject(1)}});
    ASSERT_TRUE(s.ok) << s.parser.error();
    ASSERT_EQ(s.scene.items.size(), 4u);
    // Two TCB keys: halfway in time is halfway in value.
    expectNear(s.position(0, 15), {5, 0, 0});
    // The null 5 along the box's +z, which is turned to +x.
    expectNear(s.position(1, 15), {10, 0, 0});
    expectNear(s.position(3, 0), {0, 0, -8});
    const scene::SceneLight& sun = *s.item(2).light;
    EXPECT_EQ(sun.name, "Sun");
    EXPECT_FLOAT_EQ(sun.color[1], 0.0f);
    EXPECT_FLOAT_EQ(sun.color[2], 0.2f);
    ASSERT_NE(sun.intensityEnvelope, nullptr);
    EXPECT_NEAR(sun.intensityEnvelope->evaluate(15), 1.0, 1e-6);  // a linear span
    EXPECT_FLOAT_EQ(s.item(3).camera->zoomFactor, 4.0f);
    EXPECT_FLOAT_EQ(s.scene.ambientIntensity, 0.25f);
    EXPECT_FLOAT_EQ(s.scene.ambientColor[0], 1.0f);
    EXPECT_EQ(s.item(1).name, "Null Thing");
    EXPECT_TRUE(s.noted("LoadObject"));
}

// Zoom and intensity as envelopes in format 5, plug-in sections and other
// blocks passed over, a last line without its end.
TEST(LightWaveScene, EnvelopesForZoomAndIntensityAndBlocksPassedOver)
{
    std::vector<std::string> lines = {"AddCamera 30000000",
                                      "CameraName Camera",
                                      "ZoomFactor (envelope)",
                                      "{ Envelope",
                                      "  2",
                                      "  Key 2 0 3 0 0 0 0 0 0",
                                      "  Key 4 1 3 0 0 0 0 0 0",
                                      "  Behaviors 1 1",
                                      "}",
                                      "Plugin CameraHandler 1 Perspective",
                                      "Key 99 0 0",
                                      "EndPlugin",
                                      "{ APS",
                                      "  { Envelope",
                                      "  1",
                                      "  Key 7 0 0 0 0 0 0 0 0",
                                      "  }",
                                      "}",
                                      "AddLight 20000000",
                                      "LightName Light",
                                      "LightIntensity (envelope)",
                                      "{ Envelope",
                                      "  1",
                                      "  Key 0.75 0 0 0 0 0 0 0 0",
                                      "  Behaviors 1 1",
                                      "}"};
    std::string text = lfScene(5, lines);
    text += "LightType 2";  // no line end
    LightWaveScene s(text);
    ASSERT_TRUE(s.ok) << s.parser.error();
    ASSERT_EQ(s.scene.items.size(), 2u);
    const scene::SceneCamera& camera = *s.item(0).camera;
    ASSERT_NE(camera.zoomEnvelope, nullptr);
    EXPECT_NEAR(camera.zoomEnvelope->evaluate(15), 3.0, 1e-6);
    EXPECT_EQ(s.item(0).channels[0], nullptr);  // the blocks passed over fed nothing
    ASSERT_NE(s.item(1).light->intensityEnvelope, nullptr);
    EXPECT_FLOAT_EQ(s.item(1).light->intensityEnvelope->evaluate(0), 0.75f);
    EXPECT_EQ(s.item(1).light->lightType, 2);
    EXPECT_TRUE(s.noted("ZoomFactor (envelope)"));
}

TEST(LightWaveScene, ParentLoopsAndMissingParentsArePassedOver)
{
    std::vector<std::string> lines = {"AddNullObject 10000000 A"};
    append(lines, still({1, 0, 0}));
    append(lines, {"ParentItem 10000001", "AddNullObject 10000001 B"});
    append(lines, still({0, 1, 0}));
    append(lines, {"ParentItem 10000000", "AddNullObject 10000002 C", "ParentItem 1000FFFF", "TargetItem 10000002"});
    LightWaveScene s(lfScene(5, lines));
    ASSERT_TRUE(s.ok);
    const auto placed = scene::placeItems(s.scene, 0);
    ASSERT_EQ(placed.size(), 3u);
    for (const auto& item : placed) {
        for (double value : item.position) EXPECT_TRUE(std::isfinite(value));
    }
    EXPECT_EQ(s.item(2).parent, -1);
    EXPECT_EQ(s.item(2).target, -1);
}

TEST(LightWaveScene, MissingObjectFileIsNamed)
{
    LightWaveScene s(lfScene(5, {"LoadObjectLayer 1 10000000 Objects/nowhere.lwo"}));
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.parser.error().find("Objects/nowhere.lwo"), std::string::npos) << s.parser.error();
}

// A damaged object stops the scene with the object's name and the fault,
// rather than drawing what was left of it.
TEST(LightWaveScene, DamagedObjectFileIsNamedWithItsFault)
{
    std::vector<std::uint8_t> cut = readBytes(kRealScenes / "simple_cube.lwo");
    ASSERT_GT(cut.size(), 120u);
    cut.resize(120);
    LightWaveScene s(lfScene(5, {"LoadObjectLayer 1 10000000 simple_cube.lwo"}), {{"simple_cube.lwo", cut}});
    EXPECT_FALSE(s.ok);
    EXPECT_NE(s.parser.error().find("simple_cube.lwo: damaged object"), std::string::npos) << s.parser.error();
}

// A pivot rotation is the item's starting turn: its own turn follows it, and
// its points and children turn with both.
TEST(LightWaveScene, PivotRotationTurnsTheItemBeforeItsOwnTurn)
{
    std::vector<std::string> lines = {"AddNullObject 10000000 Arm"};
    append(lines, still({0, 0, 0, 0, kQuarterTurn, 0}));
    append(lines, {"PivotRotation " + number(kQuarterTurn) + " 0 0", "AddNullObject 10000001 Hand"});
    append(lines, still({0, 0, 1}));
    append(lines, {"ParentItem 10000000"});
    LightWaveScene s(lfScene(5, lines));
    ASSERT_TRUE(s.ok);
    // The arm's pitch sends the hand (1 along +z) down; the pivot's heading
    // then leaves it there. The other order would put it at +x.
    expectNear(s.position(1, 0), {0, -1, 0});
    EXPECT_TRUE(s.noted("pivot rotation"));
}
