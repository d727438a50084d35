/*
 * Checks how the sub-chunks of a SURF chunk change a surface, and what is left alone when they are
 * damaged or unknown. readRock wraps the given sub-chunks in a file with two tags before the
 * surface and one after it, loads the file and returns the surface of the first tag. The tag after
 * the surface proves on each call that reading resumed at the right place. Sub-chunks take effect
 * in file order, so several tests depend on the order of the sub calls.
 */
#include "formats/Lwo2Writer.h"
#include "object/ObjectTrace.h"
#include "tests/object/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Color = std::array<float, 4>;

// Loads a file with the tags "Rock" and "Other" and one SURF chunk for "Rock".
const object::Surface& readRock(object::SceneLists& lists, const formats::Lwo2Bytes& subChunks,
                                const std::string& surfaceName = "Rock")
{
    const auto bytes =
        formats::Lwo2Writer().tags({"Rock", "Other"}).surface(surfaceName, subChunks).tags({"After"}).file();
    EXPECT_TRUE(loadBytes(lists, bytes));
    EXPECT_EQ(lists.surfaceCount(), 3);  // the chunk after the surface is read
    // The surface belongs to lists, so the reference is good only as long as the caller's lists.
    return *lists.surfaces()[0];
}

// The trailing vx(0) is the envelope index that follows the value in the file.
formats::Lwo2Bytes colr(float r, float g, float b) { return formats::Lwo2Bytes().vec12(r, g, b).vx(0); }

formats::Lwo2Bytes level(float value) { return formats::Lwo2Bytes().f4(value).vx(0); }

TEST(SurfaceChunk, ColourDiffuseAndLineColourApplyInFileOrder)
{
    struct Case {
        const char* what;
        formats::Lwo2Bytes subChunks;
        Color color;
    };
    // DIFF scales the colour present when it is read: 0.8 * 0.5 = 0.4, with alpha left at 1. Read
    // first, it scales zeros and COLR then overwrites them. LCOL replaces the colour outright.
    // Alpha becomes 1 only with a colour, so the last case stays all zero.
    const std::vector<Case> cases = {
        {"COLR then DIFF",
         formats::Lwo2Bytes().sub("COLR", colr(0.8f, 0.6f, 0.4f)).sub("DIFF", level(0.5f)),
         {0.4f, 0.3f, 0.2f, 1.0f}},
        {"DIFF then COLR",
         formats::Lwo2Bytes().sub("DIFF", level(0.5f)).sub("COLR", colr(0.8f, 0.6f, 0.4f)),
         {0.8f, 0.6f, 0.4f, 1.0f}},
        {"COLR then LCOL",
         formats::Lwo2Bytes().sub("COLR", colr(0.8f, 0.6f, 0.4f)).sub("LCOL", colr(0.1f, 0.2f, 0.3f)),
         {0.1f, 0.2f, 0.3f, 1.0f}},
        {"no colour", formats::Lwo2Bytes().sub("DIFF", level(0.5f)), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        object::SceneLists lists;
        const object::Surface& s = readRock(lists, c.subChunks);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(s.color[i], c.color[i]) << c.what << " channel " << i;
    }
}

TEST(SurfaceChunk, SidednessSmoothingAndTransparency)
{
    object::SceneLists lists;
    // SMAN makes the surface smooth by being there, even with an angle of 0. SPEC and GLOS follow
    // TRAN with another value to show that they do not touch the transparency.
    const object::Surface& s = readRock(lists, formats::Lwo2Bytes()
                                                   .sub("SIDE", formats::Lwo2Bytes().u2(1))
                                                   .sub("SMAN", formats::Lwo2Bytes().f4(0))
                                                   .sub("TRAN", level(0.5f))
                                                   .sub("SPEC", level(0.9f))
                                                   .sub("GLOS", level(0.9f)));
    EXPECT_TRUE(s.doubleSided());
    EXPECT_TRUE(s.smooth);
    EXPECT_FLOAT_EQ(s.transparency, 0.5f);
    // "Other" has no SURF chunk, so settings made for "Rock" must not show up here.
    const object::Surface& other = *lists.surfaces()[1];
    EXPECT_FALSE(other.doubleSided());
    EXPECT_FALSE(other.smooth);
}

// The nested AXIS is a trap: it has the same id as the block's own axis but lies inside IMAP. If
// it were applied, the second block would set the axis back to 0.
formats::Lwo2Bytes imageHeader()
{
    return formats::Lwo2Bytes()
        .s0("\x80")
        .sub("CHAN", formats::Lwo2Bytes().id4("COLR"))
        .sub("OPAC", formats::Lwo2Bytes().u2(0).f4(1).vx(0))
        .sub("ENAB", formats::Lwo2Bytes().u2(1))
        .sub("AXIS", formats::Lwo2Bytes().u2(0));
}

TEST(SurfaceChunk, ImageBlocksAccumulateProjectionAndPlacement)
{
    const auto map = formats::Lwo2Bytes()
                         .sub("CNTR", formats::Lwo2Bytes().vec12(1, 2, 3).vx(0))
                         .sub("SIZE", formats::Lwo2Bytes().vec12(4, 5, 6).vx(0))
                         .sub("ROTA", formats::Lwo2Bytes().vec12(0.5f, 0, -0.5f).vx(0))
                         .sub("FALL", formats::Lwo2Bytes().u2(0).vec12(0, 0, 0).vx(0))
                         .sub("CSYS", formats::Lwo2Bytes().u2(0));
    const auto planar = formats::Lwo2Bytes()
                            .sub("IMAP", imageHeader())
                            .sub("TMAP", map)
                            .sub("PROJ", formats::Lwo2Bytes().u2(0))
                            .sub("AXIS", formats::Lwo2Bytes().u2(0x0101))
                            .sub("IMAG", formats::Lwo2Bytes().vx(3))
                            .sub("WRAP", formats::Lwo2Bytes().u2(1).u2(1));
    // The flags of both blocks add up: mode 0 gives 0x10 and mode 3 gives 0x10 << 3 = 0x80,
    // together 0x90. Mode 9 is out of range and adds nothing. This block has no TMAP or AXIS, so
    // placement and axis stay as the first block left them. The image index is too large for 16
    // bits and so takes the four byte form.
    const auto cubic = formats::Lwo2Bytes()
                           .sub("IMAP", imageHeader())
                           .sub("PROJ", formats::Lwo2Bytes().u2(3))
                           .sub("WRPW", formats::Lwo2Bytes().f4(1).vx(0))
                           .sub("PROJ", formats::Lwo2Bytes().u2(9))
                           .sub("IMAG", formats::Lwo2Bytes().vx(0x12345));
    object::SceneLists lists;
    const object::Surface& s = readRock(lists, formats::Lwo2Bytes().sub("BLOK", planar).sub("BLOK", cubic));
    EXPECT_EQ(s.projectionFlags, 0x90u);
    EXPECT_EQ(s.projectionAxis, 1);
    EXPECT_EQ(s.imageIndex, 0x12345);  // the later block wins; WRPW is skipped whole
    EXPECT_EQ(s.projectionCenter, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(s.projectionSize, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(s.projectionRotation, (std::array<float, 3>{0.5f, 0, -0.5f}));
}

TEST(SurfaceChunk, EveryProjectionModeSetsItsBit)
{
    for (std::uint16_t mode = 0; mode < 8; ++mode) {
        object::SceneLists lists;
        const object::Surface& s = readRock(
            lists, formats::Lwo2Bytes().sub("BLOK", formats::Lwo2Bytes().sub("PROJ", formats::Lwo2Bytes().u2(mode))));
        // Modes 0 to 5 map to 0x10 up to 0x200; 6 and 7 set no bit.
        EXPECT_EQ(s.projectionFlags, mode < 6 ? 0x10u << mode : 0u) << mode;
    }
}

TEST(SurfaceChunk, StrayTrailingBytesEndTheChunk)
{
    object::SceneLists lists;
    // Four bytes follow SIDE, fewer than the six of a sub-chunk header, so reading the surface
    // stops there and the next chunk is found. SIDE counts here even with the value 0.
    const object::Surface& s =
        readRock(lists, formats::Lwo2Bytes().sub("SIDE", formats::Lwo2Bytes().u2(0)).u2(0x434f).u2(0x4c52));
    EXPECT_TRUE(s.doubleSided());
}

TEST(SurfaceChunk, SurfaceNamingNoTagIsSkipped)
{
    object::SceneLists lists;
    // Names compare with letter case, so "rock" finds no tag. No surface is added for it either,
    // as the count in readRock confirms.
    const object::Surface& s = readRock(lists, formats::Lwo2Bytes().sub("COLR", colr(1, 1, 1)), "rock");
    EXPECT_EQ(s.color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(lists.surfaces()[1]->color, (Color{0, 0, 0, 0}));
}

TEST(SurfaceChunk, SubChunksThatDoNotFitAreBounded)
{
    // A COLR claiming more bytes than the surface holds, and one too short.
    formats::Lwo2Bytes overlong;
    overlong.id4("COLR").u2(400).vec12(1, 1, 1);
    object::SceneLists lists;
    // The first COLR has 4 bytes where a colour needs 12. The overlong one claims 400 and has 12,
    // enough for a colour, but is still not applied. TRAN, read before them, keeps its effect.
    const object::Surface& s = readRock(
        lists, formats::Lwo2Bytes().sub("TRAN", level(0.25f)).sub("COLR", formats::Lwo2Bytes().f4(1)).append(overlong));
    EXPECT_FLOAT_EQ(s.transparency, 0.25f);
    EXPECT_EQ(s.color, (Color{0, 0, 0, 0}));
}

TEST(SurfaceChunk, TracedSubChunks)
{
    std::FILE* out = std::tmpfile();
    object::setObjectTrace(out);
    object::SceneLists lists;
    readRock(lists, formats::Lwo2Bytes()
                        .sub("CMNT", formats::Lwo2Bytes().s0("hello"))
                        .sub("AVAL", formats::Lwo2Bytes().f4(0.5f))
                        .sub("LINE", formats::Lwo2Bytes().u2(1).f4(2).vx(0))
                        .sub("LUMI", level(1))
                        .sub("ZZZZ", formats::Lwo2Bytes().u2(0).u2(0)));
    // Reset before the stream is closed, since the trace target outlives this test.
    object::setObjectTrace(nullptr);
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(char(c));
    std::fclose(out);
    // The sizes count the data alone: "hello" with its terminator is 6, and LINE is 2 + 4 + 2 = 8.
    // LUMI leaves no line, while the unknown ZZZZ is listed with its byte count.
    EXPECT_EQ(text, "\t[CMNT] (6) <hello>\n"
                    "\t[AVAL] (4) <0.500000>\n"
                    "\t[LINE] (8) <1> <2.000000> <0>\n"
                    "\t[ZZZZ] (4) (4 bytes)\n");
}

}  // namespace
