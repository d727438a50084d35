/*
 * Loads pictures from pack entries into a live GL engine and checks what arrives, either by
 * reading the texture back or by probing pixels of the drawn frame. A successful load takes one of
 * the engine's texture slots and destroy gives it back, so several tests watch the slot table as
 * well as the colours. Decoding ahead is checked as a shortcut that must not change which picture
 * an entry yields. The tests run once per GL implementation, and the filter tests also once per
 * combination of filtering and mipmapping.
 */
#include "gl/Gl.h"
#include "picture/DecodeAhead.h"
#include "picture/Picture.h"
#include "tests/picture/PictureFixtures.h"
#include "tests/support/GlTest.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>

namespace {

using fixtures::Rgb;
using Rgba = std::array<std::uint8_t, 4>;

// Texels of level 0 of the picture's texture, bottom row first.
struct Texels {
    // Both are 0 when the texture has no such level, and rgba is then empty.
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    // Takes y from the top and flips it, as GL returns the bottom row first. In a 2 x 2 texture,
    // at(0, 0) starts at byte (1 * 2 + 0) * 4 = 8.
    Rgba at(int x, int yFromTop) const
    {
        const size_t at =
            (static_cast<size_t>(height - 1 - yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]};
    }
};

// Leaves the picture's texture bound, which the filter test relies on when it queries texture
// parameters afterwards.
Texels texels(const picture::Picture& picture, int level = 0)
{
    Texels result;
    gl::BindTexture(GL_TEXTURE_2D, picture.textureName());
    gl::GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &result.width);
    gl::GetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &result.height);
    result.rgba.resize(static_cast<size_t>(result.width) * static_cast<size_t>(result.height) * 4);
    // The buffer has no room for row padding, so rows must be packed tightly whatever alignment
    // was set before.
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!result.rgba.empty()) gl::GetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, result.rgba.data());
    return result;
}

// Compares red, green and blue only. Tests that care about alpha check index 3 themselves.
void expectColour(const std::array<std::uint8_t, 4>& got, const Rgb& want, int tolerance = 2)
{
    for (size_t channel = 0; channel < 3; ++channel)
        EXPECT_LE(std::abs(got[channel] - want[channel]), tolerance)
            << "channel " << channel << ": got " << int(got[channel]) << ", want " << int(want[channel]);
}

using PictureTest = GlTest;

// Pictures are not movable: each is constructed in place and loaded.
#define LOAD_PICTURE(name, bytes)                                                                                      \
    pack::PackEntry name##Entry = fixtures::entry(#name, bytes);                                                       \
    picture::Picture name(engine);                                                                                     \
    ASSERT_TRUE(name.loadFromEntry(&name##Entry)) << name.error()

TEST_P(PictureTest, ColourKeyIsTheOnlyTransparentColour)
{
    // Left column the key colour, right column one step off it; a file alpha
    // of 0 everywhere is ignored.
    fixtures::Image image{2, 2, {fixtures::kKey, fixtures::kNearKey, fixtures::kKey, fixtures::kNearKey}};
    // The macro declares both keyedEntry and keyed in this scope, and a failed load ends the test
    // here.
    LOAD_PICTURE(keyed, fixtures::rgbaPng(image, 0));
    const Texels texture = texels(keyed);
    ASSERT_EQ(texture.width, 2);
    ASSERT_EQ(texture.height, 2);
    // The key colour keeps its red, green and blue and only its alpha becomes 0. One step of blue
    // away, alpha is 255 although the file says 0, so the match is exact.
    EXPECT_EQ(texture.at(0, 0), (Rgba{255, 128, 0, 0}));
    EXPECT_EQ(texture.at(0, 1), (Rgba{255, 128, 0, 0}));
    EXPECT_EQ(texture.at(1, 0), (Rgba{255, 128, 1, 255}));
    EXPECT_EQ(texture.at(1, 1), (Rgba{255, 128, 1, 255}));
}

// The expected colours come from the source image rather than from another format, so an error
// common to the formats would still show.
TEST_P(PictureTest, EveryFormatUploadsTheSameTexture)
{
    const fixtures::Image image = fixtures::quadrants(16, 16);
    for (const auto& format : fixtures::everyFormat(image)) {
        SCOPED_TRACE(format.name);
        pack::PackEntry entry = fixtures::entry(format.name, format.bytes);
        picture::Picture picture(engine);
        ASSERT_TRUE(picture.loadFromEntry(&entry)) << picture.error();
        EXPECT_EQ(picture.width(), 16);
        EXPECT_EQ(picture.height(), 16);
        const Texels texture = texels(picture);
        ASSERT_EQ(texture.width, 16);
        for (const auto& [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) {
            expectColour(texture.at(x, y), image.at(x, y), format.tolerance);
            // No quadrant has the key colour, so each probed texel must be opaque.
            EXPECT_EQ(texture.at(x, y)[3], 255);
        }
        // Gives the slot back before the next format is loaded.
        picture.destroy();
    }
}

// A picture decoded ahead serves its own entry's loads, and nothing else:
// not another entry, and not its own entry once the pictures are dropped.
TEST_P(PictureTest, APictureDecodedAheadServesOnlyItsOwnEntry)
{
    const fixtures::Image first = fixtures::quadrants(8, 8);
    fixtures::Image second = first;
    // Reversing the list turns the picture by 180 degrees: white, blue, green, red instead of red,
    // green, blue, white. Size and file length stay the same, so a mix-up shows only in the
    // pixels.
    std::reverse(second.colours.begin(), second.colours.end());
    pack::PackEntry ahead = fixtures::entry("ahead.bmp", fixtures::rgbBmp(first));
    const pack::PackEntry other = fixtures::entry("other.bmp", fixtures::rgbBmp(second));
    picture::decodeAhead(ahead);
    // The other entry is loaded while the decoded picture is waiting, so a lookup that ignored the
    // entry would hand it the wrong image.
    picture::Picture fromOther(engine);
    ASSERT_TRUE(fromOther.loadFromEntry(&other)) << fromOther.error();
    picture::Picture fromAhead(engine);
    ASSERT_TRUE(fromAhead.loadFromEntry(&ahead)) << fromAhead.error();
    // The reference comes from a third entry with the same bytes that was not decoded ahead, so it
    // takes the ordinary path.
    EXPECT_EQ(texels(fromAhead).rgba, [&] {
        const pack::PackEntry copy = fixtures::entry("copy.bmp", fixtures::rgbBmp(first));
        picture::Picture decodedAtLoad(engine);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda
        // returns the texels.
        EXPECT_TRUE(decodedAtLoad.loadFromEntry(&copy));
        const auto rgba = texels(decodedAtLoad).rgba;
        decodedAtLoad.destroy();
        return rgba;
    }());
    // Shows that the two images can be told apart, without which the last comparison below would
    // prove nothing.
    EXPECT_NE(texels(fromOther).rgba, texels(fromAhead).rgba);

    // Dropped: new bytes in the same place are decoded, not the old picture.
    picture::decodeAhead(ahead);
    picture::dropDecodedAhead();
    const std::vector<std::uint8_t> replaced = fixtures::rgbBmp(second);
    // The copy below overwrites the entry's bytes in place, so the lengths must match. Entry, name
    // and size stay the same, which leaves only the drop to keep the old picture from being
    // served.
    ASSERT_EQ(replaced.size(), ahead.size);
    std::copy(replaced.begin(), replaced.end(), ahead.bytes.begin());
    picture::Picture afterDrop(engine);
    ASSERT_TRUE(afterDrop.loadFromEntry(&ahead)) << afterDrop.error();
    EXPECT_EQ(texels(afterDrop).rgba, texels(fromOther).rgba);
    for (picture::Picture* loaded : {&fromOther, &fromAhead, &afterDrop}) loaded->destroy();
}

// Covers a null entry, an entry with a name but no bytes, two formats that are not accepted, and
// empty data. One picture object goes through them in turn, so a failed load must leave it fit for
// another try.
TEST_P(PictureTest, LoadFailuresTakeNoSlot)
{
    const fixtures::Image image = fixtures::quadrants(8, 8);
    picture::Picture picture(engine);
    EXPECT_FALSE(picture.loadFromEntry(nullptr));
    pack::PackEntry absent;
    absent.name = "missing.bmp";
    EXPECT_FALSE(picture.loadFromEntry(&absent));
    for (const auto& bytes : {fixtures::gif(image), fixtures::tga(image), std::vector<std::uint8_t>{}}) {
        pack::PackEntry entry = fixtures::entry("other.gif", bytes);
        EXPECT_FALSE(picture.loadFromEntry(&entry));
        // The message must name the entry, so that a failure can be traced to its file.
        EXPECT_NE(picture.error().find("other.gif"), std::string::npos) << picture.error();
    }
    EXPECT_EQ(picture.slot(), -1);
    EXPECT_EQ(picture.textureName(), 0u);
    // Slots are handed out from 0 upwards, so a leaked slot would show up here first.
    EXPECT_FALSE(engine.textureSlotUsed(0));
}

// The bytes after the entry's size belong to the pack's padding; here they hold
// the rest of the file, which a reader that ran past the size would decode.
TEST_P(PictureTest, BytesBeyondTheEntrySizeAreNotRead)
{
    const std::vector<std::uint8_t> whole = fixtures::png(fixtures::quadrants(64, 64));
    pack::PackEntry entry = fixtures::entry("cut.png", whole);
    // Only the stated size is halved; the bytes vector still holds the complete PNG.
    entry.size = static_cast<std::uint32_t>(whole.size() / 2);
    picture::Picture picture(engine);
    EXPECT_FALSE(picture.loadFromEntry(&entry));
}

TEST_P(PictureTest, FullSlotTableFailsTheLoadCleanly)
{
    const std::vector<std::uint8_t> bytes = fixtures::png(fixtures::quadrants(8, 8));
    // Fills the table and also pins the order: an empty table hands out 0, 1, 2 and so on.
    for (int slot = 0; slot < engine::Engine::kTextureSlots; ++slot) ASSERT_EQ(engine.acquireTextureSlot(), slot);
    pack::PackEntry entry = fixtures::entry("late.png", bytes);
    picture::Picture late(engine);
    EXPECT_FALSE(late.loadFromEntry(&entry));
    EXPECT_NE(late.error().find("slot"), std::string::npos) << late.error();
    EXPECT_EQ(late.slot(), -1);
    late.destroy();  // gives back nothing it did not take
    // Slot 0 is still taken, so destroying a picture that holds slot -1 released nothing.
    EXPECT_TRUE(engine.textureSlotUsed(0));

    // With a single free slot the next load must get exactly 17. It also shows that the same
    // picture object can load after a failure.
    engine.releaseTextureSlot(17);
    ASSERT_TRUE(late.loadFromEntry(&entry)) << late.error();
    EXPECT_EQ(late.slot(), 17);
    EXPECT_EQ(late.textureName(), engine.textureName(17));
    late.destroy();
    EXPECT_FALSE(engine.textureSlotUsed(17));
    EXPECT_EQ(late.slot(), -1);
}

TEST_P(PictureTest, DrawCoversTheMiddleHalfUpright)
{
    gl::ClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    engine.clear(engine::ClearMode::ColorAndDepth);
    LOAD_PICTURE(picture, fixtures::png(fixtures::quadrants(16, 16, fixtures::kKey)));
    // The arguments are left, top, width, height and alpha, with the whole screen measuring 2 x 2
    // units from its top-left corner. Left is 0.5 / 2 * 640 = 160 and top is 0.5 / 2 * 480 = 120;
    // a size of 1 covers half of each side.
    picture.draw(0.5f, 0.5f, 1.0f, 1.0f, 1.0f);
    // 640 x 480: the quad spans x 160..480 and y 120..360 (top row first).
    const Rgb background = fixtures::kBlue;
    expectColour(pixel(240, 180), fixtures::kRed);
    expectColour(pixel(400, 180), fixtures::kGreen);
    expectColour(pixel(240, 300), fixtures::kBlue);
    expectColour(pixel(400, 300), background);  // key-coloured quadrant: invisible
    // Within half a texel (10 pixels) of an edge the repeat wrap blends in the
    // opposite edge, so the corners are probed a little further in.
    expectColour(pixel(171, 131), fixtures::kRed);
    expectColour(pixel(468, 131), fixtures::kGreen);
    // One probe three pixels outside each edge, such as 160 - 3 = 157 and 480 + 3 = 483, and one
    // near the screen corner.
    for (const auto& [x, y] : {std::pair{157, 240}, {483, 240}, {320, 117}, {320, 363}, {5, 5}})
        expectColour(pixel(x, y), background);
    // Drawing changes GL state for the quad and has to put it back for whatever is drawn next.
    expectSceneStateRestored();
    EXPECT_FALSE(gl::IsEnabled(GL_BLEND));
    EXPECT_FALSE(gl::IsEnabled(GL_CULL_FACE));
}

TEST_P(PictureTest, DrawWithAlphaZeroLeavesTheScreenUnchanged)
{
    gl::ClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    engine.clear(engine::ClearMode::ColorAndDepth);
    // Whole frame before drawing; the comparison is exact, so even a rounding step in one channel
    // would fail.
    const std::vector<std::uint8_t> before = pixels();
    LOAD_PICTURE(picture, fixtures::png(fixtures::quadrants(16, 16)));
    picture.draw(0.0f, 0.0f, 2.0f, 2.0f, 0.0f);
    EXPECT_EQ(pixels(), before);
    engine.clear(engine::ClearMode::Depth);  // the quad wrote its depth; the next one must pass the test again
    // The counterpart with alpha 0.5: it shows that this quad does reach the screen, so the
    // unchanged frame above is due to the zero alpha.
    picture.draw(0.0f, 0.0f, 2.0f, 2.0f, 0.5f);
    EXPECT_NE(pixels(), before);
}

// Engine settings vary per case: filtering and mipmapping, on each GL.
using FilterMode = std::pair<bool, bool>;
// Cannot reuse the plain GL fixture, since its parameter is a pair: the GL implementation and the
// filter mode. The two overrides pass each half on to the base fixture.
class PictureFilterTest : public GlFixture,
                          public ::testing::WithParamInterface<std::tuple<engine::GlChoice, FilterMode>> {
protected:
    engine::GlChoice implementation() const override { return std::get<0>(GetParam()); }
    void adjustSettings(engine::EngineSettings& settings) const override
    {
        // In a FilterMode the first flag is bilinear filtering and the second is mipmapping.
        settings.bilinearFiltering = std::get<1>(GetParam()).first;
        settings.mipMapping = std::get<1>(GetParam()).second;
    }
};

// Sides that are not powers of two are scaled up to the next power of two in
// every mode, so the texture is complete and shows the whole picture.
TEST_P(PictureFilterTest, PictureWithOddSidesDrawsCorrectly)
{
    const auto [bilinear, mipmaps] = std::get<1>(GetParam());
    engine.clear(engine::ClearMode::ColorAndDepth);
    LOAD_PICTURE(picture, fixtures::rgbBmp(fixtures::quadrants(24, 10)));
    // The picture reports the size in the file, while the texture has the enlarged one: 24 becomes
    // 32 and 10 becomes 16.
    EXPECT_EQ(picture.width(), 24);
    EXPECT_EQ(picture.height(), 10);
    const Texels level0 = texels(picture);
    EXPECT_EQ(level0.width, 32);
    EXPECT_EQ(level0.height, 16);
    // Level 1 is half of 32 when mipmaps are built. Without them it does not exist and GL reports
    // a width of 0.
    EXPECT_EQ(texels(picture, 1).width, mipmaps ? 16 : 0);

    GLint minification = 0;
    GLint magnification = 0;
    gl::GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minification);
    gl::GetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magnification);
    // Minification depends on both flags, but magnification has no mipmap variants and follows the
    // bilinear flag alone.
    const GLint expectedMin =
        bilinear ? (mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR) : (mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    EXPECT_EQ(minification, expectedMin);
    EXPECT_EQ(magnification, bilinear ? GL_LINEAR : GL_NEAREST);

    // Drawn large and small: each quadrant keeps its colour.
    picture.draw(0.0f, 0.0f, 2.0f, 2.0f, 1.0f);
    expectColour(pixel(160, 120), fixtures::kRed, 4);
    expectColour(pixel(480, 120), fixtures::kGreen, 4);
    expectColour(pixel(160, 360), fixtures::kBlue, 4);
    expectColour(pixel(480, 360), fixtures::kWhite, 4);
    // Depth is cleared along with colour, because the full-screen quad has written its depth and
    // the small one must pass the test again.
    engine.clear(engine::ClearMode::ColorAndDepth);
    picture.draw(0.0f, 0.0f, 0.05f, 0.05f, 1.0f);  // 16 x 12 pixels: minified
    // Here 32 x 16 texels shrink into 16 x 12 pixels, so neighbouring colours may blend and the
    // tolerance is wide. The quadrants are 8 x 6 pixels, which puts (3, 2) in red and (12, 9) in
    // white.
    expectColour(pixel(3, 2), fixtures::kRed, 40);
    expectColour(pixel(12, 9), fixtures::kWhite, 40);
}

// Builds suffixes such as _bilinear_mipmaps or _nearest. GoogleTest needs the names to be unique
// and made of letters, digits and underscores, so a new mode needs its own suffix.
std::string filterTestName(const ::testing::TestParamInfo<PictureFilterTest::ParamType>& info)
{
    const FilterMode mode = std::get<1>(info.param);
    return glImplementationName(std::get<0>(info.param)) + (mode.first ? "_bilinear" : "_nearest") +
           (mode.second ? "_mipmaps" : "");
}

// Combine forms the full product, so each GL implementation runs with the four filter modes.
INSTANTIATE_TEST_SUITE_P(FilterModes, PictureFilterTest,
                         ::testing::Combine(bothGlImplementations(),
                                            ::testing::Values(FilterMode{true, true}, FilterMode{true, false},
                                                              FilterMode{false, true}, FilterMode{false, false})),
                         filterTestName);

// TEST_P bodies run only once a suite is instantiated; this does it for the tests that use the
// plain GL fixture.
INSTANTIATE_TEST_SUITE_P(Gl, PictureTest, bothGlImplementations(), glTestName);

}  // namespace
