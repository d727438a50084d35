#include "tests/object/Lwo2Writer.h"
#include "tests/object/ObjectTestSupport.h"

#include "object/ObjectTrace.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using Color = std::array<float, 4>;

// Loads a file with the tags "Rock" and "Other" and one SURF chunk for "Rock".
const object::Surface& readRock(object::SceneLists& lists, const Lwo2Bytes& subChunks, const std::string& surfaceName = "Rock")
{
    const auto bytes = Lwo2Writer().tags({"Rock", "Other"}).surface(surfaceName, subChunks).tags({"After"}).file();
    EXPECT_TRUE(loadBytes(lists, bytes));
    EXPECT_EQ(lists.surfaceCount(), 3);  // the chunk after the surface is read
    return *lists.surfaces()[0];
}

Lwo2Bytes colr(float r, float g, float b)
{
    return Lwo2Bytes().vec12(r, g, b).vx(0);
}

Lwo2Bytes level(float value)
{
    return Lwo2Bytes().f4(value).vx(0);
}

TEST(SurfaceChunk, ColourDiffuseAndLineColourApplyInFileOrder)
{
    struct Case {
        const char* what;
        Lwo2Bytes subChunks;
        Color color;
    };
    const std::vector<Case> cases = {
        {"COLR then DIFF", Lwo2Bytes().sub("COLR", colr(0.8f, 0.6f, 0.4f)).sub("DIFF", level(0.5f)),
         {0.4f, 0.3f, 0.2f, 1.0f}},
        {"DIFF then COLR", Lwo2Bytes().sub("DIFF", level(0.5f)).sub("COLR", colr(0.8f, 0.6f, 0.4f)),
         {0.8f, 0.6f, 0.4f, 1.0f}},
        {"COLR then LCOL", Lwo2Bytes().sub("COLR", colr(0.8f, 0.6f, 0.4f)).sub("LCOL", colr(0.1f, 0.2f, 0.3f)),
         {0.1f, 0.2f, 0.3f, 1.0f}},
        {"no colour", Lwo2Bytes().sub("DIFF", level(0.5f)), {0, 0, 0, 0}},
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
    const object::Surface& s = readRock(lists, Lwo2Bytes()
                                           .sub("SIDE", Lwo2Bytes().u2(1))
                                           .sub("SMAN", Lwo2Bytes().f4(0))
                                           .sub("TRAN", level(0.5f))
                                           .sub("SPEC", level(0.9f))
                                           .sub("GLOS", level(0.9f)));
    EXPECT_TRUE(s.doubleSided());
    EXPECT_TRUE(s.smooth);
    EXPECT_FLOAT_EQ(s.transparency, 0.5f);
    const object::Surface& other = *lists.surfaces()[1];
    EXPECT_FALSE(other.doubleSided());
    EXPECT_FALSE(other.smooth);
}

Lwo2Bytes imageHeader()
{
    return Lwo2Bytes()
        .s0("\x80")
        .sub("CHAN", Lwo2Bytes().id4("COLR"))
        .sub("OPAC", Lwo2Bytes().u2(0).f4(1).vx(0))
        .sub("ENAB", Lwo2Bytes().u2(1))
        .sub("AXIS", Lwo2Bytes().u2(0));
}

TEST(SurfaceChunk, ImageBlocksAccumulateProjectionAndPlacement)
{
    const auto map = Lwo2Bytes()
                         .sub("CNTR", Lwo2Bytes().vec12(1, 2, 3).vx(0))
                         .sub("SIZE", Lwo2Bytes().vec12(4, 5, 6).vx(0))
                         .sub("ROTA", Lwo2Bytes().vec12(0.5f, 0, -0.5f).vx(0))
                         .sub("FALL", Lwo2Bytes().u2(0).vec12(0, 0, 0).vx(0))
                         .sub("CSYS", Lwo2Bytes().u2(0));
    const auto planar = Lwo2Bytes()
                            .sub("IMAP", imageHeader())
                            .sub("TMAP", map)
                            .sub("PROJ", Lwo2Bytes().u2(0))
                            .sub("AXIS", Lwo2Bytes().u2(0x0101))
                            .sub("IMAG", Lwo2Bytes().vx(3))
                            .sub("WRAP", Lwo2Bytes().u2(1).u2(1));
    const auto cubic = Lwo2Bytes()
                           .sub("IMAP", imageHeader())
                           .sub("PROJ", Lwo2Bytes().u2(3))
                           .sub("WRPW", Lwo2Bytes().f4(1).vx(0))
                           .sub("PROJ", Lwo2Bytes().u2(9))
                           .sub("IMAG", Lwo2Bytes().vx(0x12345));
    object::SceneLists lists;
    const object::Surface& s = readRock(lists, Lwo2Bytes().sub("BLOK", planar).sub("BLOK", cubic));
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
        const object::Surface& s = readRock(lists, Lwo2Bytes().sub("BLOK", Lwo2Bytes().sub("PROJ", Lwo2Bytes().u2(mode))));
        EXPECT_EQ(s.projectionFlags, mode < 6 ? 0x10u << mode : 0u) << mode;
    }
}

TEST(SurfaceChunk, StrayTrailingBytesEndTheChunk)
{
    object::SceneLists lists;
    const object::Surface& s = readRock(lists, Lwo2Bytes().sub("SIDE", Lwo2Bytes().u2(0)).u2(0x434f).u2(0x4c52));
    EXPECT_TRUE(s.doubleSided());
}

TEST(SurfaceChunk, SurfaceNamingNoTagIsSkipped)
{
    object::SceneLists lists;
    const object::Surface& s = readRock(lists, Lwo2Bytes().sub("COLR", colr(1, 1, 1)), "rock");
    EXPECT_EQ(s.color, (Color{0, 0, 0, 0}));
    EXPECT_EQ(lists.surfaces()[1]->color, (Color{0, 0, 0, 0}));
}

TEST(SurfaceChunk, SubChunksThatDoNotFitAreBounded)
{
    // A COLR claiming more bytes than the surface holds, and one too short.
    Lwo2Bytes overlong;
    overlong.id4("COLR").u2(400).vec12(1, 1, 1);
    object::SceneLists lists;
    const object::Surface& s = readRock(lists, Lwo2Bytes().sub("TRAN", level(0.25f)).sub("COLR", Lwo2Bytes().f4(1)).append(overlong));
    EXPECT_FLOAT_EQ(s.transparency, 0.25f);
    EXPECT_EQ(s.color, (Color{0, 0, 0, 0}));
}

TEST(SurfaceChunk, TracedSubChunks)
{
    std::FILE* out = std::tmpfile();
    object::setObjectTrace(out);
    object::SceneLists lists;
    readRock(lists, Lwo2Bytes()
                        .sub("CMNT", Lwo2Bytes().s0("hello"))
                        .sub("AVAL", Lwo2Bytes().f4(0.5f))
                        .sub("LINE", Lwo2Bytes().u2(1).f4(2).vx(0))
                        .sub("LUMI", level(1))
                        .sub("ZZZZ", Lwo2Bytes().u2(0).u2(0)));
    object::setObjectTrace(nullptr);
    std::string text;
    std::rewind(out);
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(char(c));
    std::fclose(out);
    EXPECT_EQ(text,
              "\t[CMNT] (6) <hello>\n"
              "\t[AVAL] (4) <0.500000>\n"
              "\t[LINE] (8) <1> <2.000000> <0>\n"
              "\t[ZZZZ] (4) (4 bytes)\n");
}

}  // namespace
