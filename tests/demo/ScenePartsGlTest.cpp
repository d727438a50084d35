// The title part, the cave part and the closing fade on real Mesa with the
// build's own DATA.XBQ: what reaches the screen in the frames that matter,
// and the message a part gives when its scene is missing.
#include "demo/DemoManifest.h"
#include "demo/internal/BlackOverlay.h"
#include "demo/internal/CaveScenePart.h"
#include "demo/internal/TitlePart.h"
#include "gl/Gl.h"
#include "pack/ResourcePack.h"
#include "tests/support/GlTest.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

class SceneParts : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        ASSERT_TRUE(pack.open(pack::PackFile, SORVANEL_DATA_PACK, demo::kPackManifest.data(),
                              std::uint32_t(demo::kPackManifest.size())));
    }
    void TearDown() override
    {
        pack.close();
        GlTest::TearDown();
    }

    // Mean brightness (0-255) of the pixels of the rows [top, bottom).
    double meanBrightness(int top, int bottom) const
    {
        const std::vector<std::uint8_t> all = pixels();
        double sum = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < width(); ++x) {
                const std::size_t at = (std::size_t(y) * std::size_t(width()) + std::size_t(x)) * 4;
                sum += (all[at] + all[at + 1] + all[at + 2]) / 3.0;
            }
        return sum / double((bottom - top) * width());
    }

    pack::ResourcePack pack{&engine};
};

constexpr int kBandTop = 60, kBandBottom = 420;  // the 16:9 band of the 640 x 480 window

INSTANTIATE_TEST_SUITE_P(Gl, SceneParts, bothGlImplementations(), glTestName);

}  // namespace

TEST_P(SceneParts, BlackOverlayDarkensOnlyTheViewport)
{
    gl::ClearColor(1, 1, 1, 1);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl::ClearColor(0, 0, 0, 1);
    gl::Viewport(0, 480 - kBandBottom, 640, kBandBottom - kBandTop);
    gl::MatrixMode(GL_PROJECTION);
    gl::LoadIdentity();
    gl::Scalef(2, 2, 2);
    demo::drawBlackOverlay(0.5f);
    EXPECT_NEAR(pixel(320, 240)[0], 128, 2);
    EXPECT_EQ(pixel(320, 20)[0], 255) << "the bars are outside the viewport";
    GLfloat projection[16];
    gl::GetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(projection[0], 2.0f) << "the projection is restored";
    EXPECT_TRUE(gl::IsEnabled(GL_LIGHTING));
    EXPECT_FALSE(gl::IsEnabled(GL_BLEND));
    EXPECT_FALSE(gl::IsEnabled(GL_CULL_FACE));
}

TEST_P(SceneParts, TitleFadesInShowsTheLogoAndCutsToWhite)
{
    demo::TitlePart title(engine);
    ASSERT_TRUE(title.load(pack));
    EXPECT_EQ(title.lastFrame(), 1600.0f);
    title.start();
    EXPECT_TRUE(gl::IsEnabled(GL_FOG));

    // Without a sound device the module stays at order 0: the opening runs on the clock.
    engine.clear(engine::ClearMode::ColorAndDepth);
    ASSERT_TRUE(title.draw(0.0f));
    EXPECT_LT(meanBrightness(kBandTop, kBandBottom), 1.0) << "fully faded out at 0";
    engine.clear(engine::ClearMode::ColorAndDepth);
    ASSERT_TRUE(title.draw(150.0f));
    const double sceneAlone = meanBrightness(kBandTop, kBandBottom);
    EXPECT_GT(sceneAlone, 20.0);
    engine.clear(engine::ClearMode::ColorAndDepth);
    ASSERT_TRUE(title.draw(50.0f));
    EXPECT_LT(meanBrightness(kBandTop, kBandBottom), sceneAlone);
    EXPECT_FALSE(title.cueMode());
    title.teardown();
}

TEST_P(SceneParts, LogoKeepsItsLastShapeOutsideItsWindows)
{
    demo::TitleLogo logo(engine);
    ASSERT_TRUE(logo.load(pack));
    logo.drawZoomIn(280.0f);
    EXPECT_NEAR(logo.shape().alpha, 60.0f / 121.0f, 1e-4f);
    logo.drawZoomIn(341.0f);
    EXPECT_NEAR(logo.shape().alpha, 1.0f, 1e-6f);
    logo.drawZoomOut(571.0f);
    EXPECT_NEAR(logo.shape().alpha, 0.0f, 1e-6f);
    logo.drawZoomOut(600.0f);
    EXPECT_NEAR(logo.shape().alpha, 0.0f, 1e-6f);
    EXPECT_NEAR(logo.shape().width, 0.860f, 1e-3f);

    // Fully opaque, the logo covers the middle of the screen.
    gl::Viewport(0, 0, 640, 480);
    engine.clear(engine::ClearMode::ColorAndDepth);
    logo.drawZoomIn(341.0f);
    EXPECT_GT(meanBrightness(200, 280), 10.0);
    logo.release();
}

TEST_P(SceneParts, CaveDrawsItsSceneWithWaterAndEndsBeforeItsLastFrame)
{
    demo::CaveScenePart cave;
    ASSERT_TRUE(cave.load(pack, engine));
    EXPECT_EQ(cave.endTime(), 1800.0f);
    EXPECT_FALSE(gl::IsEnabled(GL_FOG));
    engine.clear(engine::ClearMode::ColorAndDepth);
    cave.draw(300.0f);
    EXPECT_GT(meanBrightness(kBandTop, kBandBottom), 20.0);
    EXPECT_LT(meanBrightness(0, kBandTop - 2), 1.0) << "the bars stay black";
    cave.destroy();
    EXPECT_TRUE(gl::IsEnabled(GL_FOG));
}

TEST_P(SceneParts, ClosingSceneFadesToBlack)
{
    scene::Scene closing(&engine);
    ASSERT_TRUE(closing.load(pack, "Sorvanel_Rocker.lws"));
    ASSERT_TRUE(closing.bindImages(pack));
    const float last = closing.previewLastFrame;
    engine.clear(engine::ClearMode::ColorAndDepth);
    demo::drawClosingFrame(closing, last - 200.0f);
    const double before = meanBrightness(kBandTop, kBandBottom);
    engine.clear(engine::ClearMode::ColorAndDepth);
    demo::drawClosingFrame(closing, last - 1.0f);
    EXPECT_GT(before, 20.0);
    EXPECT_LT(meanBrightness(kBandTop, kBandBottom), 2.0);
    closing.release();
}

TEST_P(SceneParts, MissingScenesSayDataIntegrityError)
{
    // The pack as it would be without its two scenes.
    std::vector<const char*> names;
    std::copy_if(
        demo::kPackManifest.begin(), demo::kPackManifest.end(), std::back_inserter(names),
        [](const char* name) { return std::string(name) != "grotte.lws" && std::string(name) != "Sorvanel.lws"; });
    pack::ResourcePack partial(&engine);
    ASSERT_TRUE(partial.open(pack::PackFile, SORVANEL_DATA_PACK, names.data(), std::uint32_t(names.size())));

    testing::internal::CaptureStderr();
    demo::CaveScenePart cave;
    EXPECT_FALSE(cave.load(partial, engine));
    EXPECT_EQ(cave.endTime(), 0.0f) << "the cave loop ends after one frame";
    cave.draw(10.0f);
    demo::TitlePart title(engine);
    EXPECT_FALSE(title.load(partial));
    const std::string said = testing::internal::GetCapturedStderr();
    const auto count = [&](const std::string& text) {
        std::size_t n = 0;
        for (std::size_t at = said.find(text); at != std::string::npos; at = said.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("Data integrity error!"), 2u) << said;
    EXPECT_EQ(count("Error"), 2u) << said;
    partial.close();
}
