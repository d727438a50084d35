#include "engine/BitmapFont.h"
#include "gl/Gl.h"
#include "platform/FontRasterizer.h"
#include "platform/internal/FontFaces.h"
#include "tests/support/GlTest.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

platform::RasterizedFont rasterize(const std::string& face, bool fixedPitch)
{
    platform::FontRequest request;
    request.face = face;
    request.fixedPitch = fixedPitch;
    platform::RasterizedFont font;
    std::string error;
    // A failure is recorded but does not stop the caller, which goes on with whatever the font
    // then holds.
    EXPECT_TRUE(platform::rasterizeFont(request, font, error)) << error;
    return font;
}

const platform::GlyphBitmap& glyph(const platform::RasterizedFont& font, char code)
{
    // Glyph 0 is the space, so 'H' (72) is entry 40. A code outside the table makes at() throw.
    // The result refers into the font, which must outlive it.
    return font.glyphs.at(static_cast<size_t>(code - 32));
}

TEST(FontRasterizer, DesktopFaceNamesResolveToMetricCompatibleFaces)
{
    const platform::RasterizedFont sans = rasterize("Arial", false);
    EXPECT_EQ(sans.family, "Liberation Sans");
    EXPECT_FALSE(sans.fallback);
    const platform::RasterizedFont mono = rasterize("Courier", true);
    EXPECT_EQ(mono.family, "Liberation Mono");
    EXPECT_FALSE(mono.fallback);
    ASSERT_EQ(mono.glyphs.size(), 96u);

    // A 24-pixel cell (ascent + descent), not a 24-pixel em: the capital H of
    // the sans face is about 15 pixels high, and the fixed face advances 13
    // pixels per character, next to the 12.8 pixels that centring assumes in a
    // 640-pixel-wide viewport.
    EXPECT_NEAR(glyph(sans, 'H').rows, 15, 1);
    for (int code = 32; code < 127; ++code) EXPECT_EQ(mono.glyphs[static_cast<size_t>(code - 32)].advance, 13) << code;
    EXPECT_GT(glyph(mono, 'W').width, 0);
}

#ifndef _WIN32  // fontconfig is the Linux machine's choice of faces; Windows has none to override
// A font configuration of the test's own, in force while the object lives,
// in which DejaVu wins for "Arial" and "Courier" among all the machine's
// fonts, as the URW fonts or the MS core fonts win on other machines.
class ForeignFontConfiguration {
public:
    ForeignFontConfiguration()
    {
        folder_ = std::filesystem::temp_directory_path() / ("font-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        const std::filesystem::path file = folder_ / "fonts.conf";
        std::ofstream(file) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                            << "  <dir>/usr/share/fonts</dir>\n  <cachedir>" << (folder_ / "cache").string()
                            << "</cachedir>\n"
                            << "  <alias binding=\"strong\"><family>Arial</family><prefer><family>DejaVu "
                               "Sans</family></prefer></alias>\n"
                            << "  <alias binding=\"strong\"><family>Courier</family><prefer><family>DejaVu Sans "
                               "Mono</family></prefer></alias>\n"
                            << "</fontconfig>\n";
        setenv("FONTCONFIG_FILE", file.c_str(), 1);
    }
    ~ForeignFontConfiguration()
    {
        unsetenv("FONTCONFIG_FILE");
        std::error_code code;
        std::filesystem::remove_all(folder_, code);
    }
    ForeignFontConfiguration(const ForeignFontConfiguration&) = delete;
    ForeignFontConfiguration& operator=(const ForeignFontConfiguration&) = delete;

    // The family fontconfig's own matcher answers for `pattern`.
    static std::string fontconfigChoice(const std::string& pattern)
    {
        const std::string command = "fc-match -f '%{family[0]}' '" + pattern + "' 2>/dev/null";
        std::string answer;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (std::fgets(buffer, sizeof buffer, pipe)) answer += buffer;
            pclose(pipe);
        }
        return answer;
    }

private:
    std::filesystem::path folder_;
};

bool sameGlyphs(const platform::RasterizedFont& a, const platform::RasterizedFont& b)
{
    if (a.glyphs.size() != b.glyphs.size()) return false;
    for (size_t i = 0; i < a.glyphs.size(); ++i) {
        const platform::GlyphBitmap& x = a.glyphs[i];
        const platform::GlyphBitmap& y = b.glyphs[i];
        if (x.width != y.width || x.rows != y.rows || x.left != y.left || x.top != y.top || x.advance != y.advance ||
            x.bits != y.bits)
            return false;
    }
    return true;
}
#endif

#ifndef _WIN32
// The faces are the files the program carries (fonts/ beside the test
// program), not the machine's, and stay so where the machine's font
// configuration would choose others.
// The engine asks again by the family it was given when it rasterises a
// font anew (another band size): that is the same face, not a fallback.
TEST(FontRasterizer, CarriedFacesAreFoundByTheirOwnFamilyNames)
{
    for (const auto& [family, fixed] : {std::pair{"Liberation Sans", false}, std::pair{"Liberation Mono", true}}) {
        const platform::RasterizedFont font = rasterize(family, fixed);
        EXPECT_EQ(font.family, family);
        EXPECT_FALSE(font.fallback) << family;
    }
}

TEST(FontRasterizer, CarriedFacesWinOverTheFontConfiguration)
{
    const platform::RasterizedFont sans = rasterize("Arial", false);
    const platform::RasterizedFont mono = rasterize("Courier", true);
    const std::filesystem::path carried = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "fonts";
    EXPECT_EQ(sans.file, (carried / "LiberationSans-Bold.ttf").string());
    EXPECT_EQ(mono.file, (carried / "LiberationMono-Bold.ttf").string());

    const ForeignFontConfiguration foreign;
    ASSERT_EQ(ForeignFontConfiguration::fontconfigChoice("Arial:bold"), "DejaVu Sans");
    ASSERT_EQ(ForeignFontConfiguration::fontconfigChoice("Courier:bold"), "DejaVu Sans Mono");
    const platform::RasterizedFont foreignSans = rasterize("Arial", false);
    const platform::RasterizedFont foreignMono = rasterize("Courier", true);
    EXPECT_EQ(foreignSans.file, sans.file);
    EXPECT_EQ(foreignMono.file, mono.file);
    EXPECT_TRUE(sameGlyphs(foreignSans, sans));
    EXPECT_TRUE(sameGlyphs(foreignMono, mono));
}
#endif

// Where the carried files are looked for: beside the program, then in the
// installed data folder beside its bin/ (or games/).
TEST(FontRasterizer, FaceFoldersAreBesideTheProgramThenInstalled)
{
    using Folders = std::vector<std::filesystem::path>;
#ifdef _WIN32
    // An unpacked zip.
    EXPECT_EQ(platform::faceFoldersFor("C:\\Demos\\Sorvanel\\sorvanel.exe"),
              (Folders{"C:\\Demos\\Sorvanel\\fonts", "C:\\Demos\\share\\sorvanel\\fonts"}));
#else
    EXPECT_EQ(platform::faceFoldersFor("/opt/sorvanel/bin/sorvanel"),
              (Folders{"/opt/sorvanel/bin/fonts", "/opt/sorvanel/share/sorvanel/fonts"}));
    EXPECT_EQ(platform::faceFoldersFor("/usr/games/sorvanel"),
              (Folders{"/usr/games/fonts", "/usr/share/sorvanel/fonts"}));
#endif
    EXPECT_TRUE(platform::faceFoldersFor("").empty());
}

TEST(FontRasterizer, MissingFileNamesEveryPlaceLookedAt)
{
    platform::FontRequest request;
    request.face = "Courier";
    platform::FaceMatch match;
    bool fallback = true;
    std::string error;
    EXPECT_FALSE(platform::findFace(request, {"/nowhere/a", "/nowhere/b"}, match, fallback, error));
    EXPECT_FALSE(fallback);
    EXPECT_NE(error.find("LiberationMono-Bold.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("/nowhere/a"), std::string::npos) << error;
    EXPECT_NE(error.find("/nowhere/b"), std::string::npos) << error;
}

TEST(FontRasterizer, MissingFaceFallsBackAndSaysSo)
{
    for (const bool fixedPitch : {false, true}) {
        // Only one capture of stderr can be active, so it is ended below before the next round
        // starts another.
        testing::internal::CaptureStderr();
        const platform::RasterizedFont font = rasterize("No Such Face Anywhere", fixedPitch);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(font.fallback);
        EXPECT_NE(said.find("No Such Face Anywhere"), std::string::npos) << said;
        EXPECT_NE(said.find(font.family), std::string::npos) << said;
        // A narrow and a wide letter advance equally only in a fixed-pitch face, so this tells
        // whether the fallback kept the requested pitch.
        const bool monospaced = glyph(font, 'i').advance == glyph(font, 'W').advance;
        EXPECT_EQ(monospaced, fixedPitch) << font.family;
    }
}

// Columns and rows of the lit pixels of the frame.
struct LitArea {
    // The limits start inside out, so the first lit pixel sets all four; right stays at -1 when
    // nothing is lit.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    int brightest = 0;  // highest red value
    bool any() const { return right >= 0; }
};

class FontTest : public GlTest {
protected:
    LitArea lit(int fromRow = 0, int toRow = 1 << 30) const
    {
        // Row 0 is the top of the picture. The range leaves out toRow, and the results are
        // positions in the whole frame, not relative to fromRow.
        const std::vector<std::uint8_t> frame = pixels();
        LitArea area;
        for (int y = fromRow; y < std::min(toRow, height()); ++y)
            for (int x = 0; x < width(); ++x) {
                // Four bytes per pixel, red first: in a 640-pixel-wide frame, x = 3, y = 2 is byte
                // (2 * 640 + 3) * 4 = 5132.
                const std::uint8_t red = frame[(static_cast<size_t>(y) * static_cast<size_t>(width()) + x) * 4];
                if (red == 0) continue;
                area.left = std::min(area.left, x);
                area.right = std::max(area.right, x);
                area.top = std::min(area.top, y);
                area.bottom = std::max(area.bottom, y);
                area.brightest = std::max<int>(area.brightest, red);
            }
        return area;
    }

    void TearDown() override
    {
        // Destroying the font deletes GL lists, so it comes before the base class tears down. It
        // also runs on a font that is already destroyed or was never created.
        font.destroy();
        GlTest::TearDown();
    }

    engine::BitmapFont font;
};

TEST_P(FontTest, CentredFixedTextIsCentredOnTheScreen)
{
    ASSERT_TRUE(font.createFixed(engine, "Courier"));
    for (const char* text : {"Greetings go out to", "Code", "You just saw the demo -> Sorvanel <- ok"}) {
        SCOPED_TRACE(text);
        engine.clear(engine::ClearMode::ColorAndDepth);
        font.drawTextCentred(0.0f, 0.0f, "%s", text);
        const LitArea area = lit();
        ASSERT_TRUE(area.any());
        // Centring counts 12.8 pixels per character where the face advances 13. The longest text
        // has 39 characters: 507 pixels placed as 499.2, so its middle lands about 3.9 to the
        // right, just within the 4 allowed.
        EXPECT_NEAR((area.left + area.right + 1) / 2.0, width() / 2.0, 4.0);
        EXPECT_LE(area.bottom, height() / 2 + 8);  // baseline at the middle: only descenders below
        EXPECT_GE(area.bottom, height() / 2 - 2);
    }
}

// Each drawn glyph is its rasterised bitmap, pixel for pixel and upright.
TEST_P(FontTest, GlyphsDrawTheirBitmaps)
{
    ASSERT_TRUE(font.create(engine, "Arial"));
    const platform::RasterizedFont bitmaps = rasterize("Arial", false);
    for (const char code : {'i', 'l', 't', 'W', 'g', '@', '%', 'F'}) {
        SCOPED_TRACE(std::string(1, code));
        engine.clear(engine::ClearMode::ColorAndDepth);
        font.drawText(0.0f, 0.0f, "%c", code);
        const platform::GlyphBitmap& expected = glyph(bitmaps, code);
        const LitArea area = lit();
        // The pixel loop below starts at the lit area's corner, so it means something only if both
        // sizes match.
        ASSERT_EQ(area.right - area.left + 1, expected.width);
        ASSERT_EQ(area.bottom - area.top + 1, expected.rows);
        EXPECT_EQ(area.left, width() / 2 + expected.left);
        // Rows count downwards while top counts up from the baseline: a top of 15 in a 480-row
        // frame starts at row 225.
        EXPECT_EQ(area.top, height() / 2 - expected.top);
        const std::vector<std::uint8_t> frame = pixels();
        int mismatches = 0;
        for (int y = 0; y < expected.rows; ++y)
            for (int x = 0; x < expected.width; ++x) {
                // Rows are pitch bytes apart, with the leftmost pixel in the highest bit: x = 10
                // is bit 0x20 of the row's second byte.
                const bool set = expected.bits[static_cast<size_t>(y * expected.pitch + x / 8)] & (0x80 >> (x % 8));
                const size_t at = (static_cast<size_t>(area.top + y) * static_cast<size_t>(width()) +
                                   static_cast<size_t>(area.left + x)) *
                                  4;
                mismatches += set != (frame[at] != 0);
            }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_P(FontTest, TextTakesTheCurrentColourAndLeavesWhite)
{
    ASSERT_TRUE(font.create(engine, "Arial"));
    engine.clear(engine::ClearMode::ColorAndDepth);
    gl::Color4f(0.5f, 0.5f, 0.5f, 1.0f);
    // The grey applies to this line only: drawing it leaves white current, so the same call below
    // comes out at 255.
    font.drawText(-0.5f, 0.5f, "A line");
    font.drawText(-0.5f, -0.5f, "A line");
    const LitArea upper = lit(0, height() / 2);
    const LitArea lower = lit(height() / 2);
    ASSERT_TRUE(upper.any());
    ASSERT_TRUE(lower.any());
    EXPECT_NEAR(upper.brightest, 128, 2);
    EXPECT_EQ(lower.brightest, 255);
    EXPECT_EQ(upper.left, lower.left);  // drawText starts at x: both lines begin in the same column
    // x = -0.5 is a quarter of the way across 640 pixels, 160; the tolerance covers the space
    // before the letter.
    EXPECT_NEAR(upper.left, 160, 4);

    GLfloat colour[4] = {};
    gl::GetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[3], 1.0f);
    expectSceneStateRestored();
}

TEST_P(FontTest, RasterPositionOutsideTheViewportDrawsNothing)
{
    ASSERT_TRUE(font.createFixed(engine, "Courier"));
    engine.clear(engine::ClearMode::ColorAndDepth);
    font.drawText(1.05f, 0.0f, "Right");
    // The text starts 64 pixels left of the edge and its 42 characters would run 546 pixels, well
    // into view. GL drops bitmaps whose raster position was set outside the view, so none of it
    // appears.
    font.drawText(-1.2f, 0.0f, "Left, long enough to reach into the screen");
    font.drawTextCentred(0.0f, 1.02f, "Above");
    font.drawTextCentred(0.0f, -1.3f, "Below");
    EXPECT_FALSE(lit().any());
    // Shows that the blank frame was not due to a broken font and that a bad position does not
    // outlast its call.
    font.drawTextCentred(0.0f, 0.0f, "Inside");
    EXPECT_TRUE(lit().any());
}

TEST_P(FontTest, CharactersWithoutGlyphsDrawNothingAndTakeNoSpace)
{
    ASSERT_TRUE(font.createFixed(engine, "Courier"));
    engine.clear(engine::ClearMode::ColorAndDepth);
    font.drawTextCentred(0.0f, 0.0f, "AB7");
    const std::vector<std::uint8_t> plain = pixels();
    engine.clear(engine::ClearMode::ColorAndDepth);
    // Formats to A, B and 7 among four codes without glyphs. Centring has to leave those out too:
    // counting 7 characters for 3 would shift the text by 4 * 12.8 / 2 = 25.6 pixels.
    font.drawTextCentred(0.0f, 0.0f, "\x01%c\tB\xE9%d\x80", 'A', 7);
    EXPECT_EQ(pixels(), plain);
}

TEST_P(FontTest, DestroyDeletesTheLists)
{
    ASSERT_TRUE(font.create(engine, "Arial"));
    const GLuint base = font.listBase();
    ASSERT_NE(base, 0u);
    EXPECT_TRUE(gl::IsList(base));
    EXPECT_TRUE(gl::IsList(base + 95));
    font.destroy();
    EXPECT_FALSE(gl::IsList(base));
    EXPECT_EQ(font.listBase(), 0u);
    engine.clear(engine::ClearMode::ColorAndDepth);
    font.drawText(0.0f, 0.0f, "nothing");  // a destroyed font draws nothing
    EXPECT_FALSE(lit().any());
}

#ifndef _WIN32
// The text is the same pixels where the machine's font configuration would
// choose other faces for "Arial" and "Courier".
TEST_P(FontTest, TextIsTheSamePixelsWhateverTheFontConfigurationPrefers)
{
    const auto draw = [this] {
        engine::BitmapFont sans;
        EXPECT_TRUE(sans.create(engine, "Arial"));
        EXPECT_TRUE(font.createFixed(engine, "Courier"));
        engine.clear(engine::ClearMode::ColorAndDepth);
        sans.drawTextCentred(0.0f, 0.3f, "Greetings go out to");
        font.drawTextCentred(0.0f, -0.3f, "You just saw the demo -> Sorvanel <- ok");
        sans.destroy();
        font.destroy();
        return pixels();
    };
    const std::vector<std::uint8_t> plain = draw();
    ASSERT_TRUE(std::any_of(plain.begin(), plain.end(), [](std::uint8_t value) { return value != 0; }));
    const ForeignFontConfiguration foreign;
    EXPECT_TRUE(draw() == plain);
}
#endif

INSTANTIATE_TEST_SUITE_P(Gl, FontTest, bothGlImplementations(), glTestName);

// Away from 640 x 480 the font is rasterised twice (at the band's size, and
// at the composed size for the advances); a missing face is announced once.
class FontAtOtherSizeTest : public FontTest {
protected:
    void adjustSettings(engine::EngineSettings& settings) const override
    {
        settings.width = 1280;
        settings.height = 720;
    }
};

TEST_P(FontAtOtherSizeTest, MissingFaceIsAnnouncedOnce)
{
    testing::internal::CaptureStderr();
    ASSERT_TRUE(font.create(engine, "No Such Face Anywhere"));
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string notice = "Font \"No Such Face Anywhere\" not found";
    const std::size_t first = said.find(notice);
    ASSERT_NE(first, std::string::npos) << said;
    EXPECT_EQ(said.find("not found", first + notice.size()), std::string::npos) << said;
}

// The second rasterisation asks for the face by its own family: a face the
// program carries is found again without a word.
TEST_P(FontAtOtherSizeTest, CarriedFacesAreFoundAgainSilently)
{
    testing::internal::CaptureStderr();
    engine::BitmapFont sans;
    ASSERT_TRUE(sans.create(engine, "Arial"));
    ASSERT_TRUE(font.createFixed(engine, "Courier"));
    sans.destroy();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(Gl, FontAtOtherSizeTest, bothGlImplementations(), glTestName);

}  // namespace
