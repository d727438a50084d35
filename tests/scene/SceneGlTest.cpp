// Scenes on real OpenGL: matrices of known keys, the viewport band, where a
// lit object appears, fog from world depth, lights and ambient light, the
// identity matrices of items without motion, morphing and loading.
#include "gl/Gl.h"
#include "picture/Picture.h"
#include "scene/Scene.h"
#include "tests/scene/SceneFixtures.h"
#include "tests/support/GlTest.h"

#include <cmath>
#include <numbers>

using namespace fixtures;

namespace {

constexpr float kHalfTurn = std::numbers::pi_v<float>;
constexpr float kQuarterTurn = kHalfTurn / 2.0f;

using Vec4 = std::array<float, 4>;
using Matrix = std::array<float, 16>;

Vec4 transform(const Matrix& m, Vec4 p)
{
    Vec4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r] += m[4 * c + r] * p[c];
    return out;
}

void expectNear(const Vec4& actual, const Vec4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "component " << i;
}

// A camera at the scene position (0, 0, cameraZ) looking along +z, a white
// point light at the camera, and a white square of half side `half` at the
// scene position (0, 0, objectZ).
std::string litSquareScene(float objectZ, float cameraZ, const std::string& extra = {})
{
    std::vector<std::string> lines = {"FramesPerSecond 30", "LoadObjectLayer 1 square.lwo"};
    append(lines, stillMotion(objectAt(0, 0, objectZ)));
    if (!extra.empty()) lines.push_back(extra);
    append(lines, {"AddLight", "LightName Lamp", "LightColor 1 1 1", "LightIntensity 1"});
    // A light's z is used as written: the GL position of the camera is -cameraZ.
    append(lines, stillMotion({0, 0, -cameraZ, 0, 0, 0, 1, 1, 1}));
    append(lines, {"AddCamera", "CameraName Eye"});
    append(lines, stillMotion({0, 0, cameraZ, 0, 0, 0}));
    return sceneText(lines);
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

// The bounding box of pixels whose red channel exceeds `threshold`.
Box brightBox(const std::vector<std::uint8_t>& rgba, int width, int height, int threshold = 40)
{
    Box box;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4] <= threshold) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
        }
    return box;
}

class SceneGl : public GlTest {
protected:
    bool load(scene::Scene& scene, const std::string& text,
              const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files)
    {
        pack_.add("test.lws", text);
        for (const auto& [name, bytes] : files) pack_.add(name, bytes);
        return scene.load(pack_.open(), "test.lws");
    }

    std::vector<std::uint8_t> frame(scene::Scene& scene, float time)
    {
        engine.clear(engine::ClearMode::ColorAndDepth);
        scene.render(time);
        gl::Finish();
        return pixels();
    }

    std::array<std::uint8_t, 4> at(const std::vector<std::uint8_t>& rgba, int x, int y) const
    {
        const std::size_t i = (std::size_t(y) * std::size_t(width()) + std::size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }

    scene::Envelope* constant(scene::Scene& scene, float value)
    {
        scene::Envelope* envelope = scene.createEnvelope(1);
        envelope->keys[0].value = value;
        return envelope;
    }

    LoosePack pack_;
};

}  // namespace

TEST_P(SceneGl, ObjectMatrixFollowsTheKeysThroughTheMatrixStack)
{
    scene::Scene scene(&engine);
    object::MeshObject object;
    const auto set = [&](std::array<float, 9> slots) {
        for (int i = 0; i < 9; ++i) object.channelEnvelopes[std::size_t(i)] = constant(scene, slots[std::size_t(i)]);
    };
    // Slots: position, scale, heading, pitch, bank.
    set({0, 0, 0, 1, 1, 1, kQuarterTurn, 0, 0});
    scene::SceneAnimator::computeWorldMatrix(object, 0.0f);
    expectNear(transform(object.worldMatrix, {1, 0, 0, 1}), {0, 0, -1, 1});
    set({0, 0, 0, 1, 1, 1, 0, kQuarterTurn, 0});
    scene::SceneAnimator::computeWorldMatrix(object, 0.0f);
    expectNear(transform(object.worldMatrix, {0, 1, 0, 1}), {0, 0, 1, 1});
    set({0, 0, 0, 1, 1, 1, 0, 0, kQuarterTurn});
    scene::SceneAnimator::computeWorldMatrix(object, 0.0f);
    expectNear(transform(object.worldMatrix, {1, 0, 0, 1}), {0, 1, 0, 1});

    // Position with z mirrored, the pivot taken off as stored (z included),
    // scaling before the pivot: p -> (x, y, -z) + (scale * p - pivot).
    object.pivot = {1, 2, 3};
    set({10, 20, 30, 2, 3, 4, 0, 0, 0});
    scene::SceneAnimator::computeWorldMatrix(object, 0.0f);
    expectNear(transform(object.worldMatrix, {1, 1, 1, 1}), {10 + 2 - 1, 20 + 3 - 2, -30 + 4 - 3, 1});
}

TEST_P(SceneGl, CameraProjectionForKnownKeys)
{
    scene::Scene scene(&engine);
    scene::SceneCamera camera;
    camera.engine = &engine;
    camera.setupViewport();
    const auto place = [&](std::array<float, 6> channels) {
        for (int i = 0; i < 6; ++i) camera.channelEnvelopes[std::size_t(i)] = constant(scene, channels[std::size_t(i)]);
        scene::SceneAnimator::computeProjection(camera, 0.0f);
    };
    const auto ndc = [&](Vec4 p) {
        const Vec4 clip = transform(camera.projection, p);
        return Vec4{clip[0] / clip[3], clip[1] / clip[3], clip[2] / clip[3], 1.0f};
    };

    // At the scene position (0, 0, 5): the scene point (0, 0, 10) is in the
    // middle; depth follows 9/11 - (2/11)/d, so far points are never clipped.
    place({0, 0, 5, 0, 0, 0});
    expectNear(ndc({0, 0, -10, 1}), {0, 0, 9.0f / 11 - (2.0f / 11) / 5, 1});
    expectNear(ndc({0, 0, -5.1f, 1}), {0, 0, -1, 1}, 1e-4f);
    EXPECT_LT(ndc({0, 0, -1005, 1})[2], 1.0f);
    // The fixed field of view: the top of the band is 17.37 degrees up.
    EXPECT_NEAR(ndc({0, 5 * std::tan(17.37f * kHalfTurn / 180), -10, 1})[1], 1.0f, 1e-4f);

    // Heading a quarter turn looks along the scene's +x, pitch a quarter
    // turn looks down, bank turns the picture: what lies to the right is
    // seen below.
    place({0, 0, 0, kQuarterTurn, 0, 0});
    expectNear(ndc({10, 0, 0, 1}), {0, 0, 9.0f / 11 - (2.0f / 11) / 10, 1});
    place({0, 0, 0, 0, kQuarterTurn, 0});
    EXPECT_NEAR(ndc({0, -10, -0.001f, 1})[0], 0.0f, 1e-4f);
    EXPECT_NEAR(ndc({0, -10, -0.001f, 1})[1], 0.0f, 1e-3f);
    place({0, 0, 0, 0, 0, kQuarterTurn});
    EXPECT_NEAR(ndc({1, 0, -10, 1})[0], 0.0f, 1e-5f);
    EXPECT_LT(ndc({1, 0, -10, 1})[1], -0.1f);

    // The zoom factor does not change the projection.
    place({1, 2, 3, 0.1f, 0.2f, 0.3f});
    const Matrix before = camera.projection;
    camera.zoomFactor = 1.0f;
    place({1, 2, 3, 0.1f, 0.2f, 0.3f});
    EXPECT_EQ(camera.projection, before);

    // A target: the view looks from the eye at the pivot as stored.
    const std::array<float, 3> pivot = {4, -2, 7};
    camera.target = &pivot;
    place({1, 1, 5, 1.0f, 0.5f, 0.25f});
    const Vec4 target = ndc({4, -2, 7, 1});
    EXPECT_NEAR(target[0], 0.0f, 1e-4f);
    EXPECT_NEAR(target[1], 0.0f, 1e-4f);
}

TEST_P(SceneGl, LightMatrixUsesZAsWritten)
{
    scene::Scene scene(&engine);
    scene::SceneLight light;
    for (int i = 0; i < 9; ++i) light.channelEnvelopes[std::size_t(i)] = constant(scene, float(i + 1));
    scene::SceneAnimator::computeLightMatrix(light, 0.0f);
    expectNear(transform(light.matrix, {0, 0, 0, 1}), {1, 2, 3, 1});
}

TEST_P(SceneGl, LitObjectAppearsWhereTheCameraLooks)
{
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, litSquareScene(10, 5), {{"square.lwo", squareObject(0.5f)}}));
    GLint viewport[4];
    gl::GetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ((std::array<GLint, 4>{viewport[0], viewport[1], viewport[2], viewport[3]}),
              (std::array<GLint, 4>{0, 60, 640, 360}));
    EXPECT_FLOAT_EQ(scene.activeCamera->aspect, 1.7777778f);

    const auto rgba = frame(scene, 0.0f);
    // Half side 0.5 at distance 5 covers 0.5 / (5 tan 17.37 deg) of the
    // band's half height: 57.6 of 180 rows, and as many columns.
    const Box box = brightBox(rgba, width(), height());
    EXPECT_NEAR(box.left, 320 - 57.6, 2.0);
    EXPECT_NEAR(box.right, 320 + 57.6, 2.0);
    EXPECT_NEAR(box.top, 240 - 57.6, 2.0);
    EXPECT_NEAR(box.bottom, 240 + 57.6, 2.0);
    EXPECT_GT(at(rgba, 320, 240)[0], 180);  // lit, lightly fogged
    EXPECT_EQ(at(rgba, 100, 240)[0], 0);
}

TEST_P(SceneGl, PointFarAwayIsDrawnInFogColour)
{
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, litSquareScene(1005, 5), {{"square.lwo", squareObject(100.0f)}}));
    const auto rgba = frame(scene, 0.0f);
    // Fully fogged at world depth 1005: the engine's fog grey (0.2).
    EXPECT_NEAR(at(rgba, 320, 240)[0], 51, 2);
    EXPECT_NEAR(at(rgba, 320, 240)[2], 51, 2);
}

TEST_P(SceneGl, FogDepthIsTheWorldDepthNotTheCameraDistance)
{
    scene::Scene nearScene(&engine);
    ASSERT_TRUE(load(nearScene, litSquareScene(10, 5), {{"square.lwo", squareObject(0.5f)}}));
    const auto nearPixel = at(frame(nearScene, 0.0f), 320, 240);
    nearScene.release();

    // The same picture 90 units further along z: the camera is as far from
    // the square as before, but the square is deeper in the world.
    LoosePack other;
    other.add("test.lws", litSquareScene(100, 95));
    other.add("square.lwo", squareObject(0.5f));
    scene::Scene farScene(&engine);
    ASSERT_TRUE(farScene.load(other.open(), "test.lws"));
    const auto farPixel = at(frame(farScene, 0.0f), 320, 240);
    // exp(-0.02 * 10) against exp(-0.02 * 100) of white over fog grey.
    EXPECT_NEAR(nearPixel[0], 255 * (0.8187 + 0.1813 * 0.2), 4);
    EXPECT_NEAR(farPixel[0], 255 * (0.1353 + 0.8647 * 0.2), 4);
}

TEST_P(SceneGl, LightsUseUnitsOneToSevenAndLeaveUnitZeroAlone)
{
    std::vector<std::string> lines = {"FramesPerSecond 30", "AmbientColor 1 1 1", "AmbientIntensity 0.25"};
    for (int i = 0; i < 8; ++i) {
        append(lines, {"AddLight", "LightColor 1 0.5 0", "LightIntensity " + number(0.5 + i * 0.0625)});
        append(lines, stillMotion({float(i), 2, 3, 0, 0, 0, 1, 1, 1}));
    }
    append(lines, {"AddLight", "LightColor 0 1 0"});  // never applied: the eighth unit does not exist
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, sceneText(lines), {}));
    GLfloat ambient[4];
    gl::GetFloatv(GL_LIGHT_MODEL_AMBIENT, ambient);
    EXPECT_EQ((Vec4{ambient[0], ambient[1], ambient[2], ambient[3]}), (Vec4{0.25f, 0.25f, 0.25f, 1.0f}));

    frame(scene, 0.0f);
    EXPECT_FALSE(gl::IsEnabled(GL_LIGHT0));
    GLfloat diffuse[4];
    gl::GetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_EQ((Vec4{diffuse[0], diffuse[1], diffuse[2], diffuse[3]}), (Vec4{1, 1, 1, 1}));
    gl::GetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    EXPECT_EQ((Vec4{diffuse[0], diffuse[1], diffuse[2], diffuse[3]}), (Vec4{0.5f, 0.25f, 0.0f, 1.0f}));
    for (int unit = 1; unit <= 7; ++unit) {
        EXPECT_TRUE(gl::IsEnabled(GLenum(GL_LIGHT0 + unit))) << unit;
        GLfloat position[4];
        gl::GetLightfv(GLenum(GL_LIGHT0 + unit), GL_POSITION, position);
        // Stored in eye coordinates, which are the world's: the light's own position.
        EXPECT_EQ((Vec4{position[0], position[1], position[2], position[3]}), (Vec4{float(unit - 1), 2, 3, 1}));
    }
    gl::GetLightfv(GL_LIGHT7, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(diffuse[0], 0.5f + 6 * 0.0625f);
}

// Without envelopes the camera's projection and every matrix stay the
// identity: the square at z -0.5 with half side 0.5 covers the middle half
// of the band, lit by a light at the origin.
TEST_P(SceneGl, ItemsWithoutMotionDrawWithIdentityMatrices)
{
    formats::Lwo2Writer writer;
    writer.tags({"Surface"});
    writer.layer(0, 0, {}, "")
        .points({{-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, -0.5f, 0.5f}});
    writer.polygons({{0, 1, 2}, {0, 2, 3}}).polygonTags({{0, 0}, {1, 0}});
    writer.surface("Surface", surfaceChunks({}));
    for (bool withCamera : {true, false}) {
        LoosePack pack;
        pack.add("square.lwo", writer.file());
        std::vector<std::string> lines = {"LoadObjectLayer 1 square.lwo", "AddLight", "LightColor 1 1 1"};
        if (withCamera) lines.push_back("AddCamera");
        pack.add("still.lws", sceneText(lines));
        scene::Scene scene(&engine);
        gl::Viewport(0, 60, 640, 360);
        ASSERT_TRUE(scene.load(pack.open(), "still.lws"));
        const auto rgba = frame(scene, 0.0f);
        const Box box = brightBox(rgba, width(), height());
        EXPECT_NEAR(box.left, 160, 1) << withCamera;
        EXPECT_NEAR(box.right, 480, 1) << withCamera;
        EXPECT_NEAR(box.top, 150, 1) << withCamera;
        EXPECT_NEAR(box.bottom, 330, 1) << withCamera;
    }
}

TEST_P(SceneGl, MorphingItemIsDrawnInImmediateModeFromTheBlend)
{
    // The item morphs from the square at the left to the one at the right.
    const auto shifted = [](float dx) {
        formats::Lwo2Writer writer;
        writer.tags({"Surface"});
        writer.layer(0, 0, {}, "")
            .points({{dx - 0.5f, -0.5f, 0}, {dx - 0.5f, 0.5f, 0}, {dx + 0.5f, 0.5f, 0}, {dx + 0.5f, -0.5f, 0}})
            .polygons({{0, 1, 2}, {0, 2, 3}})
            .polygonTags({{0, 0}, {1, 0}});
        writer.surface("Surface", surfaceChunks({}));
        return writer.file();
    };
    std::vector<std::string> lines = {"FramesPerSecond 30", "LoadObjectLayer 1 left.lwo"};
    append(lines, stillMotion(objectAt(0, 0, 10)));
    append(lines, {"MorphAmount (envelope)", "{ Envelope", "  2", "  Key 0 0 0 0 0 0 0 0 0", "  Key 1 1 3 0 0 0 0 0 0",
                   "  Behaviors 1 1", "}", "MorphTarget 2", "LoadObjectLayer 1 right.lwo", "UnseenByCamera"});
    append(lines, {"AddLight", "LightColor 1 1 1"});
    append(lines, stillMotion({0, 0, -5, 0, 0, 0, 1, 1, 1}));
    append(lines, {"AddCamera"});
    append(lines, stillMotion({0, 0, 5, 0, 0, 0}));
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, sceneText(lines), {{"left.lwo", shifted(-1.0f)}, {"right.lwo", shifted(1.0f)}}));
    const object::MeshObject& morphing = *scene.objects()[0];
    ASSERT_EQ(morphing.morphTarget, scene.objects()[1].get());

    const Box start = brightBox(frame(scene, 0.0f), width(), height());
    EXPECT_LT(start.right, 320);
    EXPECT_EQ(morphing.morphAmount, 0.0f);
    const Box middle = brightBox(frame(scene, 15.0f), width(), height());
    EXPECT_NEAR((middle.left + middle.right) / 2.0, 320, 2);
    const Box end = brightBox(frame(scene, 30.0f), width(), height());
    EXPECT_GT(end.left, 320);
    EXPECT_EQ(morphing.displayList, 0u);  // never compiled
    EXPECT_TRUE(morphing.listDirty);
}

TEST_P(SceneGl, DisplayListIsCompiledOnceAndReplayed)
{
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, litSquareScene(10, 5), {{"square.lwo", squareObject(0.5f)}}));
    object::MeshObject& square = *scene.objects()[0];
    const Box first = brightBox(frame(scene, 0.0f), width(), height());
    const GLuint list = square.displayList;
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(gl::IsList(list));
    // Moving a point after the list exists changes nothing on screen.
    for (object::MeshPoint& point : square.points) point.position[0] *= 3.0f;
    const Box second = brightBox(frame(scene, 0.0f), width(), height());
    EXPECT_EQ(square.displayList, list);
    EXPECT_EQ(second.left, first.left);
    EXPECT_EQ(second.right, first.right);

    square.release();
    EXPECT_FALSE(gl::IsList(list));
}

TEST_P(SceneGl, HiddenItemsAreNeverDrawnNorCompiled)
{
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, litSquareScene(10, 5, "UnseenByCamera"), {{"square.lwo", squareObject(0.5f)}}));
    const auto rgba = frame(scene, 0.0f);
    EXPECT_EQ(at(rgba, 320, 240)[0], 0);
    EXPECT_EQ(scene.objects()[0]->displayList, 0u);
}

namespace {

// One square layer whose surface names clip `imageIndex`, with the clips
// given as (index, path).
std::vector<std::uint8_t> texturedObject(const std::string& surfaceName, int imageIndex,
                                         const std::vector<std::pair<std::uint32_t, std::string>>& clips)
{
    formats::Lwo2Writer writer;
    writer.tags({surfaceName});
    for (const auto& [index, path] : clips) writer.stillClip(index, path);
    squareLayer(writer, 0, 1.0f);
    SurfaceSpec surface;
    surface.name = surfaceName;
    surface.imageIndex = imageIndex;
    writer.surface(surfaceName, surfaceChunks(surface));
    return writer.file();
}

INSTANTIATE_TEST_SUITE_P(Gl, SceneGl, bothGlImplementations(), glTestName);

}  // namespace

TEST_P(SceneGl, ImagesBindByClipIndexAcrossFilesAndTheLastClipWins)
{
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, sceneText({"LoadObjectLayer 1 a.lwo", "LoadObjectLayer 1 b.lwo"}),
                     {{"a.lwo", texturedObject("A", 1, {{1, "C:/pictures/red.bmp"}})},
                      {"b.lwo", texturedObject("B", 1, {{1, "green.bmp"}, {2, "C:/pictures/red.bmp"}})},
                      {"red.bmp", bmp(8, 8, {255, 0, 0})},
                      {"green.bmp", bmp(8, 8, {0, 255, 0})}}));
    ASSERT_EQ(scene.imageClipCount(), 2);  // the second red.bmp clip was dropped
    const object::ImageClip* red = scene.imageClips()[0].get();
    const object::ImageClip* green = scene.imageClips()[1].get();
    EXPECT_EQ(scene.surfaces()[0]->clip, nullptr);
    ASSERT_TRUE(scene.bindImages(pack_.open()));
    ASSERT_NE(red->picture, nullptr);
    ASSERT_NE(green->picture, nullptr);
    EXPECT_EQ(scene.surfaces()[0]->clip, green);
    EXPECT_EQ(scene.surfaces()[1]->clip, green);

    const int slot = green->picture->slot();
    ASSERT_TRUE(scene.bindImages(pack_.open()));  // pictures are loaded once
    EXPECT_EQ(green->picture->slot(), slot);
    scene.release();
    EXPECT_FALSE(engine.textureSlotUsed(slot));
}

TEST_P(SceneGl, BindImagesStopsAtTheFirstMissingPictureAndBindsNothing)
{
    scene::Scene scene(&engine);
    ASSERT_TRUE(load(scene, sceneText({"LoadObjectLayer 1 a.lwo"}),
                     {{"a.lwo", texturedObject("A", 1, {{1, "red.bmp"}, {2, "missing.bmp"}, {3, "also.bmp"}})},
                      {"red.bmp", bmp(8, 8, {255, 0, 0})},
                      {"also.bmp", bmp(8, 8, {255, 0, 0})}}));
    EXPECT_FALSE(scene.bindImages(pack_.open()));
    EXPECT_NE(scene.imageClips()[0]->picture, nullptr);
    EXPECT_EQ(scene.imageClips()[1]->picture, nullptr);
    EXPECT_EQ(scene.imageClips()[2]->picture, nullptr);
    EXPECT_EQ(scene.surfaces()[0]->clip, nullptr);
}

TEST_P(SceneGl, ReleaseAfterAFailedLoadFreesWhatWasRead)
{
    std::vector<std::string> lines = {"FramesPerSecond 30", "AddCamera", "AddLight", "LoadObjectLayer 1 a.lwo"};
    append(lines, stillMotion(objectAt(0, 0, 10)));
    lines.push_back("LoadObjectLayer 1 gone.lwo");
    scene::Scene scene(&engine);
    EXPECT_FALSE(load(scene, sceneText(lines), {{"a.lwo", texturedObject("A", 1, {{1, "red.bmp"}})}}));
    EXPECT_EQ(scene.objectCount(), 1);
    EXPECT_EQ(scene.cameraCount(), 1);
    EXPECT_EQ(scene.lightCount(), 0);
    EXPECT_EQ(scene.envelopeCount(), 9u);
    scene.release();
    EXPECT_EQ(scene.objectCount() + scene.cameraCount() + scene.lightCount() + scene.surfaceCount() +
                  scene.imageClipCount(),
              0);
    EXPECT_EQ(scene.envelopeCount(), 0u);
    EXPECT_EQ(scene.activeCamera, nullptr);
}
