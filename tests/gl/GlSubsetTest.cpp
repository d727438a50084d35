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

// One value of the state: how to set it to one of two values (`v` 0 or 1),
// how to read it back, and the glPushAttrib bits that save it.
struct StateItem {
    const char* name;
    GLbitfield savedBy;
    void (*set)(float v);
    float (*read)();
    // Mesa's fixed-function GL keeps a light's enable across a pop of
    // GL_ENABLE_BIT, which GL says saves it; ours puts it back.
    GLbitfield driverKeeps = 0;
};

void enable(GLenum cap, float v) { v != 0 ? gl::Enable(cap) : gl::Disable(cap); }
float enabled(GLenum cap) { return gl::IsEnabled(cap) ? 1.0f : 0.0f; }
float queried(GLenum name, int at = 0)
{
    GLfloat values[16] = {};
    gl::GetFloatv(name, values);
    return values[at];
}
float queriedIs(GLenum name, GLenum value) { return queried(name) == float(value) ? 1.0f : 0.0f; }

const StateItem kStateItems[] = {
    {"current colour", GL_CURRENT_BIT, [](float v) { gl::Color4f(v, 0, 0, 1); },
     [] { return queried(GL_CURRENT_COLOR); }},
    {"lighting on", GL_ENABLE_BIT | GL_LIGHTING_BIT, [](float v) { enable(GL_LIGHTING, v); },
     [] { return enabled(GL_LIGHTING); }},
    {"light 3 on", GL_ENABLE_BIT | GL_LIGHTING_BIT, [](float v) { enable(GL_LIGHT3, v); },
     [] { return enabled(GL_LIGHT3); }, GL_ENABLE_BIT},
    {"colour material on", GL_ENABLE_BIT | GL_LIGHTING_BIT, [](float v) { enable(GL_COLOR_MATERIAL, v); },
     [] { return enabled(GL_COLOR_MATERIAL); }},
    {"scene ambient", GL_LIGHTING_BIT,
     [](float v) {
         const GLfloat ambient[] = {v, v, v, 1};
         gl::LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
     },
     [] { return queried(GL_LIGHT_MODEL_AMBIENT); }},
    {"light 3 diffuse", GL_LIGHTING_BIT,
     [](float v) {
         const GLfloat diffuse[] = {v, 0, 0, 1};
         gl::Lightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
     },
     [] {
         GLfloat diffuse[4] = {};
         gl::GetLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
         return diffuse[0];
     }},
    {"flat shading", GL_LIGHTING_BIT, [](float v) { gl::ShadeModel(v != 0 ? GL_FLAT : GL_SMOOTH); },
     [] { return queriedIs(GL_SHADE_MODEL, GL_FLAT); }},
    {"fog on", GL_ENABLE_BIT | GL_FOG_BIT, [](float v) { enable(GL_FOG, v); }, [] { return enabled(GL_FOG); }},
    {"fog density", GL_FOG_BIT, [](float v) { gl::Fogf(GL_FOG_DENSITY, v); }, [] { return queried(GL_FOG_DENSITY); }},
    {"normalize on", GL_ENABLE_BIT | GL_TRANSFORM_BIT, [](float v) { enable(GL_NORMALIZE, v); },
     [] { return enabled(GL_NORMALIZE); }},
    {"projection mode", GL_TRANSFORM_BIT, [](float v) { gl::MatrixMode(v != 0 ? GL_PROJECTION : GL_MODELVIEW); },
     [] { return queriedIs(GL_MATRIX_MODE, GL_PROJECTION); }},
    {"texturing on", GL_ENABLE_BIT | GL_TEXTURE_BIT, [](float v) { enable(GL_TEXTURE_2D, v); },
     [] { return enabled(GL_TEXTURE_2D); }},
    {"sphere map S on", GL_ENABLE_BIT | GL_TEXTURE_BIT, [](float v) { enable(GL_TEXTURE_GEN_S, v); },
     [] { return enabled(GL_TEXTURE_GEN_S); }},
    {"texture bound", GL_TEXTURE_BIT, [](float v) { gl::BindTexture(GL_TEXTURE_2D, v != 0 ? 77 : 0); },
     [] { return queried(GL_TEXTURE_BINDING_2D) == 77 ? 1.0f : 0.0f; }},
    {"blending on", GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT, [](float v) { enable(GL_BLEND, v); },
     [] { return enabled(GL_BLEND); }},
    {"blend source", GL_COLOR_BUFFER_BIT, [](float v) { gl::BlendFunc(v != 0 ? GL_SRC_ALPHA : GL_ONE, GL_ZERO); },
     [] { return queriedIs(GL_BLEND_SRC, GL_SRC_ALPHA); }},
    {"clear colour", GL_COLOR_BUFFER_BIT, [](float v) { gl::ClearColor(v, 0, 0, 0); },
     [] { return queried(GL_COLOR_CLEAR_VALUE); }},
    {"depth test on", GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT, [](float v) { enable(GL_DEPTH_TEST, v); },
     [] { return enabled(GL_DEPTH_TEST); }},
    {"depth function", GL_DEPTH_BUFFER_BIT, [](float v) { gl::DepthFunc(v != 0 ? GL_LEQUAL : GL_LESS); },
     [] { return queriedIs(GL_DEPTH_FUNC, GL_LEQUAL); }},
    {"culling on", GL_ENABLE_BIT | GL_POLYGON_BIT, [](float v) { enable(GL_CULL_FACE, v); },
     [] { return enabled(GL_CULL_FACE); }},
    {"front culled", GL_POLYGON_BIT, [](float v) { gl::CullFace(v != 0 ? GL_FRONT : GL_BACK); },
     [] { return queriedIs(GL_CULL_FACE_MODE, GL_FRONT); }},
    {"viewport width", GL_VIEWPORT_BIT, [](float v) { gl::Viewport(0, 0, v != 0 ? 100 : 200, 100); },
     [] { return queried(GL_VIEWPORT, 2) == 100 ? 1.0f : 0.0f; }},
    {"nicest perspective", GL_HINT_BIT,
     [](float v) { gl::Hint(GL_PERSPECTIVE_CORRECTION_HINT, v != 0 ? GL_NICEST : GL_FASTEST); },
     [] { return queriedIs(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); }},
    {"list base", GL_LIST_BIT, [](float v) { gl::ListBase(v != 0 ? 20 : 10); },
     [] { return queried(GL_LIST_BASE) == 20 ? 1.0f : 0.0f; }},
    // Client state: no attribute bit saves it.
    {"unpack alignment", 0, [](float v) { gl::PixelStorei(GL_UNPACK_ALIGNMENT, v != 0 ? 2 : 1); },
     [] { return queried(GL_UNPACK_ALIGNMENT) == 2 ? 1.0f : 0.0f; }},
};

// Each bit puts back what it saved and nothing else, as the driver's GL does.
TEST_P(GlSubset, PoppingAttributesRestoresTheGroupsTheBitsNamed)
{
    constexpr GLbitfield kBits[] = {GL_CURRENT_BIT,
                                    GL_ENABLE_BIT,
                                    GL_LIGHTING_BIT,
                                    GL_FOG_BIT,
                                    GL_TRANSFORM_BIT,
                                    GL_TEXTURE_BIT,
                                    GL_COLOR_BUFFER_BIT,
                                    GL_DEPTH_BUFFER_BIT,
                                    GL_POLYGON_BIT,
                                    GL_VIEWPORT_BIT,
                                    GL_HINT_BIT,
                                    GL_LIST_BIT,
                                    GL_FOG_BIT | GL_POLYGON_BIT,
                                    GL_ALL_ATTRIB_BITS};
    for (const GLbitfield bits : kBits) {
        for (const StateItem& item : kStateItems) item.set(0.0f);
        gl::PushAttrib(bits);
        for (const StateItem& item : kStateItems) item.set(1.0f);
        gl::PopAttrib();
        for (const StateItem& item : kStateItems) {
            const GLbitfield kept = GetParam() == engine::GlChoice::Driver ? item.driverKeeps : 0;
            const bool saved = (item.savedBy & ~kept & bits) != 0;
            const float before = item.read();
            item.set(saved ? 0.0f : 1.0f);
            EXPECT_FLOAT_EQ(before, item.read()) << item.name << ", bits 0x" << std::hex << bits;
        }
        EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR)) << std::hex << bits;
    }
    EXPECT_EQ(queried(GL_ATTRIB_STACK_DEPTH), 0.0f);

    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 8);
    gl::PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    EXPECT_EQ(queried(GL_CLIENT_ATTRIB_STACK_DEPTH), 1.0f);
    gl::PopClientAttrib();
    EXPECT_EQ(queried(GL_UNPACK_ALIGNMENT), 8.0f);
    EXPECT_EQ(gl::GetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Gl, GlSubset, bothGlImplementations(), glTestName);

}  // namespace
