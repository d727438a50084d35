// The water overlay on real OpenGL, seen from above through a perspective
// projection: the bounding box it takes, additive layers over the scene,
// scrolling (also right after a sphere-mapped surface), the state it leaves,
// and what it does without a picture.
#include "gl/Gl.h"
#include "object/ImageClip.h"
#include "object/MeshObject.h"
#include "picture/Picture.h"
#include "scene/Scene.h"
#include "scene/WaterOverlay.h"
#include "tests/picture/PictureFixtures.h"
#include "tests/scene/MeshFixtures.h"
#include "tests/support/GlTest.h"

using namespace fixtures;

namespace {

using Pixel = std::array<std::uint8_t, 4>;

// A basin from x -2..2, y -2..0, z -3..1 (z as the object reader leaves it).
std::unique_ptr<object::MeshObject> basin()
{
    auto mesh = std::make_unique<object::MeshObject>();
    for (const std::array<float, 3> p : {std::array<float, 3>{-2, 0, 1}, {2, -1, -3}, {0, -2, 0}, {1, -0.5f, 0.5f}})
        mesh->points.push_back({p, {}});
    return mesh;
}

class WaterOverlayGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Camera 10 units above the origin looking straight down, -z up on
        // screen; as the scene leaves it, view and perspective both sit in
        // the projection matrix.
        gl::Viewport(0, 0, width(), height());
        gl::MatrixMode(GL_PROJECTION);
        gl::LoadIdentity();
        gl::Perspective(60.0, double(width()) / double(height()), 0.5, 100.0);
        gl::LookAt(0, 10, 0, 0, 0, 0, 0, 0, -1);
        gl::Disable(GL_FOG);
    }

    // A dark grey background, then the overlay at `time`.
    void drawOver(scene::WaterOverlay& overlay, float time)
    {
        gl::ClearColor(0.2f, 0.2f, 0.2f, 1.0f);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        overlay.draw(time);
        gl::Finish();
    }

    // The screen pixel of the world point (x, 1.5, z).
    Pixel at(float x, float z)
    {
        GLdouble model[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        GLdouble projection[16];
        GLint viewport[4];
        gl::GetDoublev(GL_PROJECTION_MATRIX, projection);
        gl::GetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx = 0, wy = 0, wz = 0;
        gl::Project(x, 1.5, z, model, projection, viewport, &wx, &wy, &wz);
        return pixel(int(wx), height() - 1 - int(wy));
    }

    // Draws the water over a quadrant texture at 0, 50 and 100 frames, each time
    // after `before`, and checks a pixel a quarter of the box in from its
    // (min x, min z) corner: scrolled half a texture width at 50, back at 100.
    void expectWaterScrolls(const std::function<void()>& before)
    {
        const pack::PackEntry water = entry("water.bmp", rgbBmp(quadrants(16, 16)));
        auto mesh = basin();
        scene::WaterOverlay overlay;
        ASSERT_TRUE(overlay.create(scene, &water, mesh.get()));
        overlay.setTiming(200.0f, 2.0f, 4.0f);
        const auto sample = [&](float time) {
            before();
            drawOver(overlay, time);
            return at(-1.0f, -2.0f);
        };
        const Pixel start = sample(0.0f);
        EXPECT_NE(sample(50.0f), start);
        EXPECT_EQ(sample(100.0f), start);
        EXPECT_NE(start, (Pixel{51, 51, 51, 255}));
    }

    scene::Scene scene{&engine};
};

TEST_P(WaterOverlayGl, TakesTheBoundingBoxOfTheObjectsOwnPoints)
{
    auto mesh = basin();
    mesh->worldMatrix[12] = 100.0f;  // not applied
    object::MeshObject empty;
    const std::array<float, 3> unscanned = {32768, 32768, 32768};
    const std::array<float, 3> minusUnscanned = {-32768, -32768, -32768};
    struct Case {
        const object::MeshObject* object;
        std::array<float, 3> min, max;
    };
    const Case cases[] = {{mesh.get(), {-2, -2, -3}, {2, 0, 1}},
                          {&empty, unscanned, minusUnscanned},
                          {nullptr, unscanned, minusUnscanned}};
    const pack::PackEntry water = entry("water.bmp", rgbBmp(quadrants(16, 16)));
    for (const Case& c : cases) {
        scene::WaterOverlay overlay;
        ASSERT_TRUE(overlay.create(scene, &water, c.object));
        ASSERT_NE(overlay.texture().picture, nullptr);
        EXPECT_EQ(overlay.texture().index, -1);
        EXPECT_EQ(overlay.boundsMin(), c.min);
        EXPECT_EQ(overlay.boundsMax(), c.max);
    }
}

TEST_P(WaterOverlayGl, AddsFourLayersOverWhatIsBelowAndLeavesTheStateAsDescribed)
{
    const pack::PackEntry water = entry("water.bmp", rgbBmp(Image{2, 2, std::vector<Rgb>(4, Rgb{50, 50, 50})}));
    auto mesh = basin();
    scene::WaterOverlay overlay;
    ASSERT_TRUE(overlay.create(scene, &water, mesh.get()));
    overlay.setTiming(1500.0f, 5.0f, 3.0f);  // layers at y = 0 .. 1
    gl::Enable(GL_CULL_FACE);
    gl::Disable(GL_LIGHTING);
    gl::MatrixMode(GL_PROJECTION);  // the overlay selects the modelview matrix itself
    drawOver(overlay, 300.0f);

    // 51 of the background plus 0.9 x 50 x (0.3 + 0.4 + 0.6 + 0.3) of the layers.
    const Pixel inside = at(0.0f, -1.0f);
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(inside[channel], 51 + 72, 3) << channel;
    EXPECT_EQ(at(-3.0f, -1.0f)[0], 51);  // beyond the box in x
    EXPECT_EQ(at(0.0f, 2.0f)[0], 51);    // beyond the box in z

    expectSceneStateRestored();
    EXPECT_FALSE(gl::IsEnabled(GL_BLEND));
    EXPECT_FALSE(gl::IsEnabled(GL_CULL_FACE));
}

TEST_P(WaterOverlayGl, TheTextureScrollsWithTime)
{
    expectWaterScrolls([] {});
}

TEST_P(WaterOverlayGl, ScrollsRightAfterASphereMappedSurface)
{
    // The cave's last surface before the water: sphere-mapped, which leaves
    // texture coordinate generation on.
    object::ImageClip clip;
    object::Surface stone("Stein");
    stone.clip = &clip;
    auto rock = makeSquare(0.5f, -0.5f, &stone);
    rock->prepare();
    expectWaterScrolls([&] {
        rock->draw();
        EXPECT_TRUE(gl::IsEnabled(GL_TEXTURE_GEN_S) && gl::IsEnabled(GL_TEXTURE_GEN_T));
    });
    // The overlay gives generation back as it found it.
    EXPECT_TRUE(gl::IsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(gl::IsEnabled(GL_TEXTURE_GEN_T));
}

TEST_P(WaterOverlayGl, DrawsNothingWithoutAPictureAndGivesItsSlotBack)
{
    auto mesh = basin();
    scene::WaterOverlay overlay;
    const pack::PackEntry notAPicture = entry("water.txt", {'n', 'o', 'p', 'e'});
    EXPECT_FALSE(overlay.create(scene, &notAPicture, mesh.get()));
    overlay.setTiming(1500.0f, 5.0f, 3.0f);
    drawOver(overlay, 300.0f);
    EXPECT_EQ(at(0.0f, -1.0f), (Pixel{51, 51, 51, 255}));

    const pack::PackEntry water = entry("water.bmp", rgbBmp(quadrants(16, 16)));
    ASSERT_TRUE(overlay.create(scene, &water, mesh.get()));
    const int slot = overlay.texture().picture->slot();
    EXPECT_TRUE(engine.textureSlotUsed(slot));
    // Creating again gives the first picture's slot back before taking one.
    ASSERT_TRUE(overlay.create(scene, &water, mesh.get()));
    EXPECT_EQ(overlay.texture().picture->slot(), slot);

    overlay.destroy();
    EXPECT_EQ(overlay.texture().picture, nullptr);
    EXPECT_FALSE(engine.textureSlotUsed(slot));
    drawOver(overlay, 0.0f);
    EXPECT_EQ(at(0.0f, -1.0f), (Pixel{51, 51, 51, 255}));
}

INSTANTIATE_TEST_SUITE_P(Gl, WaterOverlayGl, bothGlImplementations(), glTestName);

}  // namespace
