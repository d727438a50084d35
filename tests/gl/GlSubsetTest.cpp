// The GL subset itself, on both implementations: calls GL defines as errors
// are refused with GL's error and change nothing, calls on things that do
// not exist do nothing, and both answer alike - the driver's fixed-function
// GL is the reference ours is held to.
#include "gl/Gl.h"
#include "tests/support/GlTest.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

class GlSubset : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        while (gl::GetError() != GL_NO_ERROR) {
        }
        gl::Disable(GL_LIGHTING);
        gl::Disable(GL_FOG);
        gl::Disable(GL_DEPTH_TEST);
        gl::MatrixMode(GL_PROJECTION);
        gl::LoadIdentity();
        gl::MatrixMode(GL_MODELVIEW);
        gl::LoadIdentity();
        engine.clear(engine::ClearMode::ColorAndDepth);
    }

    // A quad over the whole viewport in the current colour, with texture
    // coordinates from 0 to 1.
    static void fullQuad()
    {
        gl::Begin(GL_QUADS);
        gl::TexCoord2f(0, 0);
        gl::Vertex3f(-1, -1, 0);
        gl::TexCoord2f(1, 0);
        gl::Vertex3f(1, -1, 0);
        gl::TexCoord2f(1, 1);
        gl::Vertex3f(1, 1, 0);
        gl::TexCoord2f(0, 1);
        gl::Vertex3f(-1, 1, 0);
        gl::End();
    }
};

TEST_P(GlSubset, MatrixStacksRefusePushingPastTheirDepthAndPoppingTheLast)
{
    GLint depth = 0;
    gl::GetIntegerv(GL_MAX_MODELVIEW_STACK_DEPTH, &depth);
    ASSERT_GE(depth, 32);
    gl::Translatef(1, 2, 3);
    for (int i = 1; i < depth; ++i) gl::PushMatrix();
    EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR));
    gl::PushMatrix();
    EXPECT_EQ(gl::GetError(), GLenum(GL_STACK_OVERFLOW));
    for (int i = 1; i < depth; ++i) gl::PopMatrix();
    EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR));
    gl::PopMatrix();
    EXPECT_EQ(gl::GetError(), GLenum(GL_STACK_UNDERFLOW));
    GLfloat m[16];
    gl::GetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_FLOAT_EQ(m[12], 1.0f);
    EXPECT_FLOAT_EQ(m[13], 2.0f);
    EXPECT_FLOAT_EQ(m[14], 3.0f);

    gl::MatrixMode(GL_PROJECTION);
    gl::PopMatrix();
    EXPECT_EQ(gl::GetError(), GLenum(GL_STACK_UNDERFLOW));
    gl::MatrixMode(GL_MODELVIEW);
}

TEST_P(GlSubset, ListsThatDoNotExistDrawNothing)
{
    const GLuint base = gl::GenLists(2);
    ASSERT_NE(base, 0u);
    EXPECT_TRUE(gl::IsList(base));
    gl::NewList(base, GL_COMPILE);
    gl::Color4f(1, 0, 0, 1);
    fullQuad();
    gl::EndList();

    gl::CallList(base + 1);  // made by GenLists, never filled
    gl::CallList(base + 1000);
    const GLubyte unknown[] = {7, 9, 200};
    gl::ListBase(base + 500);
    gl::CallLists(3, GL_UNSIGNED_BYTE, unknown);
    gl::ListBase(0);
    EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(pixel(10, 10)[0], 0);

    gl::CallList(base);
    EXPECT_EQ(pixel(10, 10)[0], 255);
    gl::DeleteLists(base, 2);
    EXPECT_FALSE(gl::IsList(base));
    engine.clear(engine::ClearMode::Color);
    gl::CallList(base);
    EXPECT_EQ(pixel(10, 10)[0], 0);

    EXPECT_EQ(gl::GenLists(0), 0u);
    gl::DeleteLists(base, -1);
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_VALUE));
    gl::EndList();
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_OPERATION));
}

// A list draws its vertices with the values it set and takes the others
// from the current values when it runs; it leaves its last values current.
TEST_P(GlSubset, ListsTakeTheCurrentValuesTheyDoNotSet)
{
    const GLuint list = gl::GenLists(1);
    gl::NewList(list, GL_COMPILE);
    fullQuad();
    gl::EndList();
    gl::Color4f(0, 0, 1, 1);
    gl::CallList(list);
    EXPECT_EQ(pixel(5, 5)[2], 255);
    gl::Color4f(0, 1, 0, 1);
    gl::CallList(list);
    EXPECT_EQ(pixel(5, 5)[1], 255);
    EXPECT_EQ(pixel(5, 5)[2], 0);

    const GLuint red = gl::GenLists(1);
    gl::NewList(red, GL_COMPILE);
    gl::Color4f(1, 0, 0, 1);
    gl::EndList();
    GLfloat colour[4];
    gl::GetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.0f) << "compiling ran the colour";
    gl::CallList(red);
    gl::GetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    gl::DeleteLists(list, 1);
    gl::DeleteLists(red, 1);
}

// A texture name never made, or one without an image, leaves texturing
// off: the quad shows its own colour.
TEST_P(GlSubset, TexturesNeverMadeOrIncompleteLeaveTexturingOff)
{
    gl::Enable(GL_TEXTURE_2D);
    for (const GLuint name : {12345u, 0u}) {
        SCOPED_TRACE(name);
        gl::BindTexture(GL_TEXTURE_2D, name);
        gl::Color4f(0, 1, 0, 1);
        fullQuad();
        const auto p = pixel(20, 20);
        EXPECT_EQ(p[0], 0);
        EXPECT_EQ(p[1], 255);
        EXPECT_EQ(p[2], 0);
    }
    // The same texture with an image but its default mipmapped filter and
    // no mipmaps: still incomplete.
    const std::array<GLubyte, 16> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    gl::TexImage2D(GL_TEXTURE_2D, 0, 4, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red.data());
    gl::Color4f(1, 1, 1, 1);
    fullQuad();
    EXPECT_EQ(pixel(20, 20)[1], 255);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    fullQuad();
    EXPECT_EQ(pixel(20, 20)[0], 255);
    EXPECT_EQ(pixel(20, 20)[1], 0);
    gl::Disable(GL_TEXTURE_2D);
    EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR));
}

TEST_P(GlSubset, BadArgumentsAreRefusedWithGlsErrors)
{
    gl::Enable(0x1234);
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_ENUM));
    gl::Begin(0x1234);
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_ENUM));
    gl::End();
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_OPERATION));
    gl::Fogf(GL_FOG_DENSITY, -1.0f);
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_VALUE));
    GLfloat density = 0;
    gl::GetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_FLOAT_EQ(density, 0.02f);
    gl::PopAttrib();
    EXPECT_EQ(gl::GetError(), GLenum(GL_STACK_UNDERFLOW));
    gl::NewList(0, GL_COMPILE);
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_VALUE));
    gl::Bitmap(-1, 1, 0, 0, 0, 0, nullptr);
    EXPECT_EQ(gl::GetError(), GLenum(GL_INVALID_VALUE));
    EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR));
}

// Bitmaps read their rows as the pixel-store state says, draw where the
// raster position puts them in its colour, and move it on.
TEST_P(GlSubset, BitmapsFollowThePixelStoreAndTheRasterPosition)
{
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 16);
    gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, 8);
    // Two rows of 16 bits each; only the second byte of each row is drawn:
    // 8 pixels wide, the left half set.
    const GLubyte bits[] = {0x00, 0xf0, 0x00, 0xf0};
    gl::Color4f(1, 1, 0, 1);
    gl::RasterPos2f(0.0f, 0.0f);  // the window's centre: (320, 240) from the bottom left
    gl::Bitmap(8, 2, 0, 0, 10, 0, bits);
    gl::Bitmap(8, 2, 0, 0, 10, 0, bits);
    gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const int row = height() - 1 - 240;  // top-row-first index of window row 240
    for (const int start : {320, 330}) {
        for (int x = start; x < start + 8; ++x) {
            const bool set = x < start + 4;
            EXPECT_EQ(pixel(x, row)[0], set ? 255 : 0) << "x " << x;
            EXPECT_EQ(pixel(x, row)[2], 0) << "x " << x;
        }
    }
    EXPECT_EQ(pixel(320, row - 2)[0], 0);
    GLfloat raster[4];
    gl::GetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    EXPECT_FLOAT_EQ(raster[0], 340.0f);
    EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Gl, GlSubset, bothGlImplementations(), glTestName);

}  // namespace
