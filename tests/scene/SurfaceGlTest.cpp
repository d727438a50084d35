// The GL state of surfaces, checked through state queries after a display
// list is replayed and through pixels; the planar projection (which uses the
// matrix stack) and which projection flags a scene applies.
#include "gl/Gl.h"
#include "object/ImageClip.h"
#include "scene/Scene.h"
#include "tests/scene/MeshFixtures.h"
#include "tests/scene/SceneFixtures.h"
#include "tests/support/GlTest.h"

using namespace fixtures;

namespace {

using Uv = std::array<float, 2>;

class SurfaceGl : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        // Identity matrices, the whole window, one white light far along +z
        // (so every vertex of a face towards +z gets all of it), no ambient
        // light and no fog.
        gl::Viewport(0, 0, width(), height());
        gl::MatrixMode(GL_PROJECTION);
        gl::LoadIdentity();
        gl::MatrixMode(GL_MODELVIEW);
        gl::LoadIdentity();
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat black[4] = {0, 0, 0, 1};
        const GLfloat farAway[4] = {0, 0, 1000, 1};
        gl::Lightfv(GL_LIGHT1, GL_DIFFUSE, white);
        gl::Lightfv(GL_LIGHT1, GL_POSITION, farAway);
        gl::LightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
        gl::Enable(GL_LIGHT1);
        gl::Disable(GL_FOG);
    }

    // Draws the item twice: the first draw compiles the list, the state is
    // then scrambled, and the second draw only replays the list.
    void drawTwice(object::MeshObject& mesh)
    {
        mesh.prepare();
        engine.clear(engine::ClearMode::ColorAndDepth);
        mesh.draw();
        gl::Enable(GL_TEXTURE_GEN_S);
        gl::Disable(GL_TEXTURE_GEN_T);
        gl::Enable(GL_BLEND);
        gl::Disable(GL_CULL_FACE);
        gl::Disable(GL_COLOR_MATERIAL);
        gl::BindTexture(GL_TEXTURE_2D, engine.textureName(5));
        engine.clear(engine::ClearMode::ColorAndDepth);
        mesh.draw();
        gl::Finish();
    }

    std::array<int, 3> centre() const
    {
        const auto p = pixel(width() / 2, height() / 2);
        return {p[0], p[1], p[2]};
    }

    GLint integer(GLenum name) const
    {
        GLint value = 0;
        gl::GetIntegerv(name, &value);
        return value;
    }
};

INSTANTIATE_TEST_SUITE_P(Gl, SurfaceGl, bothGlImplementations(), glTestName);

}  // namespace

TEST_P(SurfaceGl, SurfaceColourIsTheDiffuseColour)
{
    for (const std::array<float, 4>& colour : {std::array<float, 4>{1, 0, 0, 1}, std::array<float, 4>{0, 0.5f, 1, 1}}) {
        object::Surface surface("Paint");
        surface.color = colour;
        auto square = makeSquare(0.5f, -0.5f, &surface);
        drawTwice(*square);
        const auto c = centre();
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(c[std::size_t(channel)], 255 * colour[std::size_t(channel)], 3) << channel;
        EXPECT_EQ(integer(GL_COLOR_MATERIAL_PARAMETER), GL_DIFFUSE);
        EXPECT_EQ(integer(GL_COLOR_MATERIAL_FACE), GL_FRONT);
    }
}

TEST_P(SurfaceGl, SurfaceWithoutColourIsBlackWithZeroAlpha)
{
    object::Surface surface("Plain");
    auto square = makeSquare(0.5f, -0.5f, &surface);
    drawTwice(*square);
    GLfloat diffuse[4];
    gl::GetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    EXPECT_EQ((std::array<float, 4>{diffuse[0], diffuse[1], diffuse[2], diffuse[3]}),
              (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 0}));
}

TEST_P(SurfaceGl, SphereMappingByName)
{
    object::ImageClip clip;  // no picture: texture 0 with texturing on
    const std::pair<const char*, bool> cases[] = {
        {"Stein", true}, {"Steinboden", true}, {"STEIN_2", true},   {"stEIn", true}, {"Ste", false},
        {"Stei", false}, {"Stone", false},     {"BigStein", false}, {"", false},
    };
    for (const auto& [name, mapped] : cases) {
        object::Surface surface(name);
        surface.clip = &clip;
        auto square = makeSquare(0.5f, -0.5f, &surface);
        drawTwice(*square);
        EXPECT_EQ(gl::IsEnabled(GL_TEXTURE_GEN_S), mapped) << name;
        EXPECT_EQ(gl::IsEnabled(GL_TEXTURE_GEN_T), mapped) << name;
        EXPECT_TRUE(gl::IsEnabled(GL_TEXTURE_2D)) << name;
        EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0) << name;
        if (mapped) {
            GLint mode = 0;
            gl::GetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
            EXPECT_EQ(mode, GL_SPHERE_MAP);
        }
    }
}

TEST_P(SurfaceGl, UntexturedSurfaceAfterSphereMappedLeavesGenerationOn)
{
    object::ImageClip clip;
    object::Surface stein("Stein");
    stein.clip = &clip;
    object::Surface plain("Plain");
    auto mesh = makeMesh({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f}},
                         {{0, 1, 2}, {0, 2, 3}});
    mesh->triangles[0].surface = &stein;
    mesh->triangles[1].surface = &plain;
    mesh->prepare();
    gl::Disable(GL_TEXTURE_GEN_S);
    mesh->draw();
    EXPECT_TRUE(gl::IsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_TRUE(gl::IsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(gl::IsEnabled(GL_TEXTURE_2D));
}

// A picture whose middle is green and whose rim is red; the triangles' own
// coordinates point into the rim. Sphere mapping of a face seen head-on
// reads the middle instead.
TEST_P(SurfaceGl, SteinSurfaceIsSphereMappedOnScreen)
{
    std::vector<std::uint8_t> picture = bmp(64, 64, {255, 0, 0});
    for (int y = 24; y < 40; ++y)
        for (int x = 24; x < 40; ++x) {
            const std::size_t at = 54 + std::size_t(y) * 64 * 3 + std::size_t(x) * 3;
            picture[at] = 0;
            picture[at + 1] = 255;
            picture[at + 2] = 0;
        }
    LoosePack pack;
    pack.add("ring.bmp", picture);
    const pack::ResourcePack& resources = pack.open();
    object::ImageClip clip(0, "C:/textures/ring.bmp");
    ASSERT_TRUE(clip.loadPicture(&resources, &engine));
    for (const auto& [name, expectGreen] : {std::pair<const char*, bool>{"Steinwand", true}, {"Wand", false}}) {
        object::Surface surface(name);
        surface.color = {1, 1, 1, 1};
        surface.clip = &clip;
        auto square = makeSquare(0.5f, -0.5f, &surface);
        for (object::MeshTriangle& triangle : square->triangles)
            triangle.uv = {Uv{0.1f, 0.1f}, Uv{0.1f, 0.1f}, Uv{0.1f, 0.1f}};
        drawTwice(*square);
        const auto c = centre();
        EXPECT_EQ(c[1] > 150, expectGreen) << name;
        EXPECT_EQ(c[0] > 150, !expectGreen) << name;
    }
}

TEST_P(SurfaceGl, TransparencyIsASwitchForAdditiveUnlitDrawing)
{
    for (float transparency : {0.5f, 1.0f}) {
        object::Surface surface("Glass");
        surface.color = {0.2f, 0.4f, 0.6f, 1};
        surface.transparency = transparency;
        auto square = makeSquare(0.5f, -0.5f, &surface);
        drawTwice(*square);
        EXPECT_FALSE(gl::IsEnabled(GL_LIGHTING));
        EXPECT_TRUE(gl::IsEnabled(GL_BLEND));
        EXPECT_EQ(integer(GL_BLEND_SRC), GL_SRC_ALPHA);
        EXPECT_EQ(integer(GL_BLEND_DST), GL_ONE);
        GLfloat colour[4];
        gl::GetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_EQ(colour[3], 0.25f);
        // White at a quarter strength added to black, whatever the amount.
        EXPECT_EQ(centre(), (std::array<int, 3>{64, 64, 64})) << transparency;
    }
    object::Surface opaque("Opaque");
    opaque.color = {1, 1, 1, 1};
    auto square = makeSquare(0.5f, -0.5f, &opaque);
    gl::Disable(GL_LIGHTING);
    drawTwice(*square);
    EXPECT_TRUE(gl::IsEnabled(GL_LIGHTING));
    EXPECT_FALSE(gl::IsEnabled(GL_BLEND));
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ZERO);
}

// Two triangles facing away from the viewer: the single-sided one is culled,
// the double-sided one after it in the same item is drawn.
TEST_P(SurfaceGl, CullingFollowsEachSurfacesSidedness)
{
    object::Surface single("Single");
    single.color = {1, 1, 1, 1};
    object::Surface both("Both");
    both.color = {1, 1, 1, 1};
    both.flags |= object::Surface::kDoubleSided;
    // Clockwise as seen: left half, then right half.
    auto mesh = makeMesh({{-0.9f, -0.5f, -0.5f},
                          {-0.1f, -0.5f, -0.5f},
                          {-0.5f, 0.5f, -0.5f},
                          {0.1f, -0.5f, -0.5f},
                          {0.9f, -0.5f, -0.5f},
                          {0.5f, 0.5f, -0.5f}},
                         {{0, 2, 1}, {3, 5, 4}});
    mesh->triangles[0].surface = &single;
    mesh->triangles[1].surface = &both;
    // Lit from behind, where the faces point.
    const GLfloat behind[4] = {0, 0, -1000, 1};
    gl::Lightfv(GL_LIGHT1, GL_POSITION, behind);
    drawTwice(*mesh);
    EXPECT_EQ(pixel(width() / 4, height() / 2)[0], 0);
    EXPECT_GT(pixel(3 * width() / 4, height() / 2)[0], 200);
    EXPECT_FALSE(gl::IsEnabled(GL_CULL_FACE));
    EXPECT_EQ(integer(GL_COLOR_MATERIAL_FACE), GL_FRONT_AND_BACK);
}

TEST_P(SurfaceGl, TrianglesWithoutSurfaceUseTheDefaultSurface)
{
    auto square = makeSquare(0.5f, -0.5f, nullptr);
    drawTwice(*square);
    const auto c = centre();
    EXPECT_NEAR(c[0], 200, 3);
    EXPECT_EQ(c[0], c[2]);
}

TEST_P(SurfaceGl, PlanarProjectionByAxis)
{
    object::Surface surface("Planar");
    surface.projectionCenter = {0, 0, 0};
    surface.projectionSize = {2, 2, 2};
    object::Surface other("Other");
    // Corners (-1, -1, -1), (1, 1, 1) and (1, -1, 1).
    auto mesh = makeMesh({{-1, -1, -1}, {1, 1, 1}, {1, -1, 1}}, {{0, 1, 2}, {0, 1, 2}}, &surface);
    mesh->triangles[1].surface = &other;
    const auto uvOf = [&](std::uint8_t axis, std::array<float, 3> rotation = {}) {
        surface.projectionAxis = axis;
        surface.projectionRotation = rotation;
        mesh->applyPlanarProjection(surface);
        return mesh->triangles[0].uv;
    };
    using Corners = std::array<Uv, 3>;
    EXPECT_EQ(uvOf(2), (Corners{Uv{0, 0}, Uv{1, 1}, Uv{1, 0}}));
    EXPECT_EQ(uvOf(1), (Corners{Uv{-0.5f, -0.5f}, Uv{0.5f, 0.5f}, Uv{0.5f, 0.5f}}));
    EXPECT_EQ(uvOf(0), (Corners{Uv{0, 1}, Uv{-1, 2}, Uv{-1, 1}}));
    // Axis Z uses the rotation: a quarter bank turns x into y.
    const Corners banked = uvOf(2, {0, 0, 1.57079633f});
    EXPECT_NEAR(banked[0][0], 0.0f, 1e-6f);
    EXPECT_NEAR(banked[0][1], 1.0f, 1e-6f);
    EXPECT_EQ(mesh->triangles[1].uv, (Corners{}));

    // A surface no triangle uses makes no GL call at all.
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    gl::Translatef(7, 8, 9);
    object::Surface unused("Unused");
    unused.projectionSize = {1, 1, 1};
    mesh->applyPlanarProjection(unused);
    GLfloat m[16];
    gl::GetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 7.0f);
}

TEST_P(SurfaceGl, SceneAppliesOnlyASinglePlanarOrCubicProjection)
{
    // Surfaces with one planar block, one cubic block, planar and cubic
    // blocks, and planar with cylindrical: only the first two are projected.
    const auto block = [](int mode) {
        formats::Lwo2Bytes tmap;
        tmap.sub("SIZE", formats::Lwo2Bytes().vec12(2, 2, 2).vx(0));
        return formats::Lwo2Bytes().sub(
            "BLOK", formats::Lwo2Bytes().sub("TMAP", tmap).sub("PROJ", formats::Lwo2Bytes().u2(std::uint16_t(mode))));
    };
    formats::Lwo2Writer writer;
    writer.tags({"Planar", "Cubic", "Both", "Mixed"});
    writer.layer(0, 0, {}, "").points({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    writer.polygons({{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}).polygonTags({{0, 0}, {1, 1}, {2, 2}, {3, 3}});
    writer.uvMap("uv", {{0, {0.3f, 0.3f}}, {1, {0.3f, 0.3f}}, {2, {0.3f, 0.3f}}});
    writer.surface("Planar", block(0)).surface("Cubic", block(3));
    writer.surface("Both", formats::Lwo2Bytes().append(block(0)).append(block(3)));
    writer.surface("Mixed", formats::Lwo2Bytes().append(block(0)).append(block(1)));
    LoosePack pack;
    pack.add("mapped.lwo", writer.file());
    pack.add("mapped.lws", sceneText({"LoadObjectLayer 1 mapped.lwo"}));
    scene::Scene scene(&engine);
    ASSERT_TRUE(scene.load(pack.open(), "mapped.lws"));
    ASSERT_EQ(scene.surfaceCount(), 4);
    EXPECT_EQ(scene.surfaces()[2]->projectionFlags, 0x90u);
    const auto& triangles = scene.objects()[0]->triangles;
    const Uv mapped{0.3f, 0.3f};
    EXPECT_NE(triangles[0].uv[0], mapped);
    EXPECT_NE(triangles[1].uv[0], mapped);
    EXPECT_EQ(triangles[2].uv[0], mapped);
    EXPECT_EQ(triangles[3].uv[0], mapped);
}
