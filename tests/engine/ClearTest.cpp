/*
 * Checks the GL state the engine starts with, which buffers each clear mode touches, and that
 * presenting a frame advances the clock, once per GL implementation. Colour is read back directly,
 * while depth is bracketed by repeated probe draws that are themselves judged by colour. The
 * clears build on each other: each step sets clear values that differ from what the buffers hold,
 * so a buffer cleared by mistake shows up.
 */
#include "gl/Gl.h"
#include "tests/support/GlTest.h"

namespace {

// OpenGL ES cannot read the depth buffer back, so the depth a clear left
// is found by drawing: a one-pixel probe at window depth z passes the
// GL_LESS test exactly when the stored depth is greater. Each probe takes a
// pixel of its own in the lower half, which the checks of colour leave alone.
class ClearTest : public GlTest {
protected:
    // Bisects the depth range: low is 0 or a depth that passed, high is 1 or a depth that failed.
    // With 0.25 stored, the probe at 0.5 fails and the range shrinks to 0 to 0.5. Fourteen
    // halvings leave a range of 1/16384, well inside the 1e-3 the tests allow.
    float clearedDepth()
    {
        float low = 0.0f, high = 1.0f;
        for (int step = 0; step < 14; ++step) {
            const float middle = (low + high) / 2.0f;
            (probePasses(middle) ? low : high) = middle;
        }
        return (low + high) / 2.0f;
    }

private:
    bool probePasses(float depth)
    {
        // A pixel used twice could still show the colour of an earlier passing probe and make a
        // failing one look passed. At 640 by 480, probe 0 lands on (0, 240) and probe 640 on (0,
        // 241).
        const int x = probes_ % width(), y = height() / 2 + probes_ / width();
        ++probes_;
        // Lighting or fog would change the probe's colour, which must read back as exactly 255, 0,
        // 255.
        gl::Disable(GL_LIGHTING);
        gl::Disable(GL_FOG);
        gl::MatrixMode(GL_PROJECTION);
        gl::LoadIdentity();
        gl::MatrixMode(GL_MODELVIEW);
        gl::LoadIdentity();
        const auto ndcX = [this](int column) { return 2.0f * float(column) / float(width()) - 1.0f; };
        const auto ndcY = [this](int rowFromTop) { return 1.0f - 2.0f * float(rowFromTop) / float(height()); };
        // With identity matrices, z from -1 to 1 maps to window depth 0 to 1, so a depth of 0.25
        // is drawn at -0.5.
        const float z = depth * 2.0f - 1.0f;
        gl::Color4f(1.0f, 0.0f, 1.0f, 1.0f);  // a colour no clear below uses
        gl::Begin(GL_QUADS);
        gl::Vertex3f(ndcX(x), ndcY(y + 1), z);
        gl::Vertex3f(ndcX(x + 1), ndcY(y + 1), z);
        gl::Vertex3f(ndcX(x + 1), ndcY(y), z);
        gl::Vertex3f(ndcX(x), ndcY(y), z);
        gl::End();
        const auto probe = pixel(x, y);
        return probe[0] == 255 && probe[1] == 0 && probe[2] == 255;
    }

    int probes_ = 0;
};

TEST_P(ClearTest, DefaultStateIsSet)
{
    EXPECT_TRUE(gl::IsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(gl::IsEnabled(GL_LIGHTING));
    EXPECT_TRUE(gl::IsEnabled(GL_FOG));
    GLint fogMode = 0;
    gl::GetIntegerv(GL_FOG_MODE, &fogMode);
    EXPECT_EQ(fogMode, GL_EXP);
    GLfloat density = 0.0f, fogColor[4] = {};
    gl::GetFloatv(GL_FOG_DENSITY, &density);
    gl::GetFloatv(GL_FOG_COLOR, fogColor);
    EXPECT_FLOAT_EQ(density, 0.02f);
    EXPECT_FLOAT_EQ(fogColor[0], 0.2f);
    EXPECT_FLOAT_EQ(fogColor[3], 1.0f);
    GLint depthFunc = 0, shade = 0;
    gl::GetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    gl::GetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(depthFunc, GL_LESS);
    EXPECT_EQ(shade, GL_SMOOTH);
    gl::ActiveTexture(GL_TEXTURE1);
    GLint unit = 0;
    gl::GetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE1);
    gl::ActiveTexture(GL_TEXTURE0);
    EXPECT_NE(engine.textureName(0), 0u);
    EXPECT_NE(engine.textureName(63), 0u);
}

TEST_P(ClearTest, ModesClearWhatTheySay)
{
    gl::ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    gl::ClearDepth(0.25);
    engine.clear(engine::ClearMode::ColorAndDepth);
    EXPECT_EQ(pixel(10, 10)[0], 255);
    EXPECT_NEAR(clearedDepth(), 0.25f, 1e-3);

    gl::ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl::ClearDepth(0.75);
    // Values that name no mode must clear nothing: red and 0.25 stay, although blue and 0.75 are
    // now set.
    for (int mode : {0, 4, -1}) {
        engine.clear(static_cast<engine::ClearMode>(mode));
        EXPECT_EQ(pixel(10, 10)[0], 255) << "mode " << mode;
        EXPECT_NEAR(clearedDepth(), 0.25f, 1e-3) << "mode " << mode;
    }

    engine.clear(engine::ClearMode::Depth);
    EXPECT_EQ(pixel(10, 10)[0], 255);
    EXPECT_NEAR(clearedDepth(), 0.75f, 1e-3);

    // The colour-only clear must leave 0.75 stored; the 0.5 set here first reaches the buffer in
    // the last clear below.
    gl::ClearDepth(0.5);
    engine.clear(engine::ClearMode::Color);
    EXPECT_EQ(pixel(10, 10)[2], 255);
    EXPECT_EQ(pixel(10, 10)[0], 0);
    EXPECT_NEAR(clearedDepth(), 0.75f, 1e-3);

    gl::ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    engine.clear(engine::ClearMode::ColorAndDepth);
    EXPECT_EQ(pixel(639, 479)[1], 255);
    EXPECT_NEAR(clearedDepth(), 0.5f, 1e-3);
}

TEST_P(ClearTest, PresentAdvancesTheClock)
{
    // The source moves 33 ms per reading, which is one whole unit at rate 30. A time of exactly
    // 1.0 therefore means one step since the reset.
    engine.clock().setSource([] {
        static std::uint32_t ms = 0;
        return ms += 33;
    });
    engine.clock().start(30);
    engine.clock().reset();
    const long long before = headless_->framesPresented();
    engine.present();
    EXPECT_EQ(headless_->framesPresented(), before + 1);
    EXPECT_DOUBLE_EQ(engine.clock().time(), 1.0);
}

INSTANTIATE_TEST_SUITE_P(Gl, ClearTest, bothGlImplementations(), glTestName);

}  // namespace
