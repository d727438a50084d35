// Objects of every LightWave version read by LightWave's rules (the tools'):
// real LWO3 and LWOB files load with the layers, points, triangles and
// surfaces a plain walk of their chunks counts, every cut of them loads with
// its fault named, other forms are refused by name, and the demo's rules
// still read only LWO2. Small files written here show where the two rule
// sets differ.
#include "formats/Lwo2Writer.h"
#include "tests/object/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

namespace fs = std::filesystem;
using formats::Lwo2Bytes;
using Rules = object::ObjectRules;

const fs::path kData = fs::path(SORVANEL_TEST_DATA) / "lightwave";

std::vector<std::uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool loadBy(Rules rules, object::SceneLists& lists, const std::vector<std::uint8_t>& bytes,
            std::string* damage = nullptr)
{
    return object::loadObjectFile(makeEntry("test.lwo", bytes), lists, rules, damage);
}

std::string idAt(const std::vector<std::uint8_t>& b, std::size_t at)
{
    return std::string(b.begin() + long(at), b.begin() + long(at) + 4);
}

std::size_t stringCount(const std::vector<std::uint8_t>& b, std::size_t from, std::size_t to)
{
    std::size_t count = 0;
    for (std::size_t p = from; p < to; ++count) {
        const std::size_t n = std::strlen(reinterpret_cast<const char*>(&b[p])) + 1;
        p += n + n % 2;
    }
    return count;
}

// What a plain walk of the top-level chunks counts, per layer.
struct Expected {
    std::vector<LayerCount> layers;
    std::size_t surfaces = 0;
};

Expected walk(const std::vector<std::uint8_t>& b)
{
    Expected e;
    const bool lwob = idAt(b, 8) == "LWOB" || idAt(b, 8) == "LWLO";
    const std::size_t end = 8 + be(b, 4, 4);
    for (std::size_t at = 12; at + 8 <= end;) {
        const std::string id = idAt(b, at);
        const std::size_t length = be(b, at + 4, 4);
        const std::size_t data = at + 8;
        at = data + length + length % 2;
        if (id == "LAYR" || (e.layers.empty() && lwob && id == "PNTS")) e.layers.emplace_back();
        if (id == "PNTS") e.layers.back().points = std::uint32_t(length / 12);
        if (id == "TAGS" || id == "SRFS") e.surfaces += stringCount(b, data, data + length);
        if (id == "POLS" && !lwob) {
            const std::string type = idAt(b, data);
            for (std::size_t p = data + 4; p < data + length;) {
                const std::uint32_t corners = be(b, p, 2) & 0x3FF;
                p += 2;
                for (std::uint32_t k = 0; k < corners; ++k) p += b[p] == 0xFF ? 4 : 2;
                if (corners >= 3 && (type == "FACE" || type == "PTCH")) e.layers.back().triangles += corners - 2;
            }
        }
        if ((id == "POLS" || id == "PCHS") && lwob) {
            for (std::size_t p = data; p < data + length;) {
                const std::uint32_t corners = be(b, p, 2);
                p += 2 + 2 * corners;
                const auto surface = std::int16_t(be(b, p, 2));
                p += surface < 0 ? 4 : 2;
                if (corners >= 3) e.layers.back().triangles += corners - 2;
            }
        }
    }
    return e;
}

std::vector<fs::path> filesIn(const char* folder)
{
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(kData / folder)) {
        if (item.path().extension() == ".lwo") files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<fs::path> versionFiles()
{
    std::vector<fs::path> files = filesIn("lwo3");
    const std::vector<fs::path> lwob = filesIn("lwob");
    files.insert(files.end(), lwob.begin(), lwob.end());
    return files;
}

class RealVersionedObject : public testing::TestWithParam<fs::path> {};

TEST_P(RealVersionedObject, LoadsWhatItsChunksDescribe)
{
    const auto bytes = readFile(GetParam());
    const Expected expected = walk(bytes);
    object::SceneLists lists;
    std::string damage = "not set";
    ASSERT_TRUE(loadBy(Rules::LightWave, lists, bytes, &damage));
    EXPECT_EQ(damage, "");
    ASSERT_NO_FATAL_FAILURE(expectLayers(lists, expected.layers));
    EXPECT_EQ(std::size_t(lists.surfaceCount()), expected.surfaces);

    object::SceneLists demo;
    EXPECT_FALSE(loadBy(Rules::Demo, demo, bytes));
    EXPECT_EQ(demo.objectCount() + demo.surfaceCount() + demo.imageClipCount(), 0);
}

// Cuts of each file: every one in its first 512 bytes and around every
// top-level chunk boundary, a regular sample elsewhere. Each loads and names
// a fault; the entry has no zero padding, so ASan catches any read past it.
TEST_P(RealVersionedObject, EveryTruncationNamesItsFault)
{
    const auto bytes = readFile(GetParam());
    for (std::size_t n : truncationCuts(bytes, 29)) {
        object::SceneLists lists;
        std::string damage;
        ASSERT_EQ(object::loadObjectFile(cutEntry(bytes, n), lists, Rules::LightWave, &damage), n >= 12)
            << "cut at " << n;
        if (n >= 12) {
            EXPECT_NE(damage, "") << "cut at " << n;
        }
    }
}

std::string testName(const testing::TestParamInfo<fs::path>& info)
{
    std::string name = info.param.parent_path().filename().string() + "_" + info.param.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Versions, RealVersionedObject, testing::ValuesIn(versionFiles()), testName);

TEST(RealVersionedObjects, ArePresent)
{
    EXPECT_GE(filesIn("lwo3").size(), 11u);
    EXPECT_GE(filesIn("lwob").size(), 4u);
}

TEST(RealVersionedObjects, Lwo3LayersPivotsClipsAndCornerUvs)
{
    object::SceneLists layers;
    ASSERT_TRUE(loadBy(Rules::LightWave, layers, readFile(kData / "lwo3" / "Cube03-ParentedLayers-PivotPoints.lwo")));
    ASSERT_EQ(layers.objectCount(), 3);
    EXPECT_EQ(layers.objects()[1]->itemName, "Cube_2");
    EXPECT_EQ(layers.objects()[2]->layerNumber, 3);
    EXPECT_EQ(layers.objects()[1]->pivot, (std::array<float, 3>{0, 1, 0}));
    // The surface's colour from its node graph: 128/255 grey.
    EXPECT_EQ(layers.surfaces()[1]->name, "Default");
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(layers.surfaces()[1]->color[std::size_t(c)], 128 / 255.0, 1e-6);

    // The clip is a nested form whose still holds the path; the cube's
    // corners take their own UVs where the map is discontinuous.
    object::SceneLists cube;
    ASSERT_TRUE(loadBy(Rules::LightWave, cube, readFile(kData / "lwo3" / "UV-Discontinuous-VMAD-Cube.lwo")));
    ASSERT_EQ(cube.imageClipCount(), 1);
    EXPECT_EQ(cube.imageClips()[0]->index, 1);
    EXPECT_EQ(cube.imageClips()[0]->path, "Images/general/UV_Grid.jpg");
    // Point 4 lies on the texture's seams: (0, 1) on polygon 0, (0, 0) on 1, (1, 0) on 5.
    std::set<std::array<int, 2>> seamUvs;
    for (const object::MeshTriangle& t : cube.objects()[0]->triangles) {
        for (int k = 0; k < 3; ++k) {
            if (t.cornerIndices[k] == 4) seamUvs.insert({int(std::lround(t.uv[k][0])), int(std::lround(t.uv[k][1]))});
        }
    }
    EXPECT_EQ(seamUvs, (std::set<std::array<int, 2>>{{0, 1}, {0, 0}, {1, 0}}));
}

TEST(RealVersionedObjects, LwobSurfaceColourSmoothingAndImageTexture)
{
    object::SceneLists lists;
    ASSERT_TRUE(loadBy(Rules::LightWave, lists, readFile(kData / "lwob" / "bluewithcylindrictexz.lwo")));
    ASSERT_EQ(lists.surfaceCount(), 1);
    const object::Surface& test = *lists.surfaces()[0];
    EXPECT_EQ(test.name, "Test");
    // COLR 0, 128, 192 with VDIF 1.0.
    EXPECT_EQ(test.color, (std::array<float, 4>{0, 128 / 255.0f, 192 / 255.0f, 1}));
    EXPECT_FALSE(test.smooth);
    EXPECT_EQ(test.projectionFlags, object::projection::kCylindrical);
    EXPECT_EQ(test.projectionAxis, 2);
    EXPECT_EQ(test.projectionSize, (std::array<float, 3>{1, 1, 1}));
    ASSERT_EQ(lists.imageClipCount(), 1);
    EXPECT_EQ(test.imageIndex, lists.imageClips()[0]->index);
    EXPECT_EQ(lists.imageClips()[0]->path, "C:\\Users\\ACG\\Desktop\\ASSIMP\\r35\\test\\models\\3DS\\IMAGE2.jpg");

    object::SceneLists smooth;
    ASSERT_TRUE(loadBy(Rules::LightWave, smooth, readFile(kData / "lwob" / "ConcavePolygon.lwo")));
    EXPECT_TRUE(smooth.surfaces()[0]->smooth);  // "test_Smoothing", FLAG bit 2
}

TEST(ObjectForms, OtherFormsAreRefusedByName)
{
    const struct {
        std::vector<std::uint8_t> bytes;
        object::ObjectForm form;
        const char* words;
    } cases[] = {
        {readFile(kData / "lxob" / "sphereWithVertMap.lxo"), object::ObjectForm::OtherForm, "a modo object"},
        {Lwo2Bytes().id4("FORM").u4(4).id4("ILBM").bytes, object::ObjectForm::OtherForm, "an IFF picture"},
        {Lwo2Bytes().id4("FORM").u4(4).id4("WXYZ").bytes, object::ObjectForm::OtherForm, "an IFF file of form WXYZ"},
        {Lwo2Bytes().id4("FORM").u4(4).bytes, object::ObjectForm::NotIff, "cut short before its form type"},
        {{'h', 'e', 'l', 'l', 'o'}, object::ObjectForm::NotIff, "not an object file"},
        {{}, object::ObjectForm::NotIff, "not an object file"},
    };
    for (const auto& c : cases) {
        const pack::PackEntry entry = makeEntry("x.lwo", c.bytes);
        EXPECT_EQ(object::objectFormOf(entry), c.form) << c.words;
        EXPECT_NE(object::describeObjectForm(entry).find(c.words), std::string::npos)
            << object::describeObjectForm(entry);
        object::SceneLists lists;
        EXPECT_FALSE(object::loadObjectFile(entry, lists, Rules::LightWave));
        EXPECT_EQ(lists.objectCount() + lists.surfaceCount() + lists.imageClipCount(), 0);
    }
    for (const char* type : {"LWO2", "LWO3", "LWOB", "LWLO"}) {
        const pack::PackEntry entry = makeEntry("x.lwo", Lwo2Bytes().id4("FORM").u4(4).id4(type).bytes);
        EXPECT_NE(object::describeObjectForm(entry).find(type), std::string::npos);
        object::SceneLists lists;
        EXPECT_TRUE(object::loadObjectFile(entry, lists, Rules::LightWave)) << type;
    }
}

// A file's top-level chunks: FORM, its length, the type, the chunks.
std::vector<std::uint8_t> form(const char* type, const Lwo2Bytes& chunks)
{
    return Lwo2Bytes().id4("FORM").u4(std::uint32_t(4 + chunks.bytes.size())).id4(type).append(chunks).bytes;
}

Lwo2Bytes chunk(const char* id, const Lwo2Bytes& data)
{
    Lwo2Bytes out = Lwo2Bytes().id4(id).u4(std::uint32_t(data.bytes.size())).append(data);
    if (data.bytes.size() % 2 == 1) out.u1(0);
    return out;
}

// An LWO3 sub-chunk: ID4, U4 length, data.
Lwo2Bytes wide(const char* id, const Lwo2Bytes& data)
{
    return Lwo2Bytes().id4(id).u4(std::uint32_t(data.bytes.size())).append(data);
}

Lwo2Bytes wideForm(const char* type, const Lwo2Bytes& data) { return wide("FORM", Lwo2Bytes().id4(type).append(data)); }

Lwo2Bytes points(const std::vector<std::array<float, 3>>& positions)
{
    Lwo2Bytes out;
    for (const auto& p : positions) out.vec12(p);
    return out;
}

const std::vector<std::array<float, 3>> kSquare = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// A surface node graph whose material node's "Color" is (r, g, b), as
// LightWave 2015 writes it, nested in a node and its attributes.
Lwo2Bytes nodeGraph(double r, double g, double b)
{
    Lwo2Bytes numbers = Lwo2Bytes().u4(3);
    for (const double c : {r, g, b}) {
        const auto bits = std::bit_cast<std::uint64_t>(c);
        numbers.u4(std::uint32_t(bits >> 32)).u4(std::uint32_t(bits));
    }
    const Lwo2Bytes value = wide("    ", Lwo2Bytes().s0("vparam3")).append(wideForm("VALU", wide("    ", numbers)));
    const Lwo2Bytes entry = wide("NAME", Lwo2Bytes().s0("Color")).append(wideForm("VALU", value));
    const Lwo2Bytes roughness = wide("NAME", Lwo2Bytes().s0("Roughness"));
    return wideForm(
        "NODS",
        wideForm("NNDS",
                 wideForm("NTAG", wideForm("ATTR", wideForm("ENTR", roughness).append(wideForm("ENTR", entry))))));
}

TEST(ObjectVersions, Lwo3SurfacesTakeFourByteSubChunksNestedBlocksAndNodeColours)
{
    const Lwo2Bytes block = Lwo2Bytes()
                                .append(wideForm("IMAP", wide("    ", Lwo2Bytes().s0("\x80"))))
                                .append(wideForm("TMAP", wide("SIZE", Lwo2Bytes().vec12(2, 3, 4).vx(0))))
                                .append(wide("PROJ", Lwo2Bytes().u2(3)))
                                .append(wide("IMAG", Lwo2Bytes().vx(7)));
    const Lwo2Bytes surface = Lwo2Bytes()
                                  .append(wide("    ", Lwo2Bytes().s0("Rock").s0("")))
                                  .append(wide("COLR", Lwo2Bytes().vec12(0.5f, 0.25f, 1).vx(0)))
                                  .append(wide("DIFF", Lwo2Bytes().f4(0.5f).vx(0)))
                                  .append(wide("SIDE", Lwo2Bytes().u2(3)))
                                  .append(wideForm("BLOK", block))
                                  .append(nodeGraph(0, 1, 0));
    const Lwo2Bytes moss = wide("    ", Lwo2Bytes().s0("Moss").s0("")).append(nodeGraph(0.25, 0.5, 0.125));
    const auto bytes = form(
        "LWO3", chunk("TAGS", Lwo2Bytes().s0("Rock").s0("Moss"))
                    .append(chunk("LAYR", Lwo2Bytes().u2(0).u2(0).vec12(0, 0, 0).s0("")))
                    .append(chunk("PNTS", points(kSquare)))
                    .append(chunk("POLS", Lwo2Bytes().id4("FACE").u2(4).vx(0).vx(1).vx(2).vx(3)))
                    .append(chunk("PTAG", Lwo2Bytes().id4("SURF").vx(0).u2(0)))
                    .append(wideForm("SURF", surface))
                    .append(wideForm("SURF", moss))
                    .append(wideForm("CLIP", wide("    ", Lwo2Bytes().u4(7))
                                                 .append(wideForm("STIL", wide("    ", Lwo2Bytes().s0("rock.tga")))))));
    object::SceneLists lists;
    std::string damage;
    ASSERT_TRUE(loadBy(Rules::LightWave, lists, bytes, &damage));
    EXPECT_EQ(damage, "");
    ASSERT_EQ(lists.surfaceCount(), 2);
    const object::Surface& rock = *lists.surfaces()[0];
    EXPECT_EQ(rock.color, (std::array<float, 4>{0.25f, 0.125f, 0.5f, 1}));  // COLR wins over the nodes
    EXPECT_EQ(lists.surfaces()[1]->color, (std::array<float, 4>{0.25f, 0.5f, 0.125f, 1}));
    EXPECT_TRUE(rock.doubleSided());
    EXPECT_EQ(rock.projectionFlags, object::projection::kCubic);
    EXPECT_EQ(rock.projectionSize, (std::array<float, 3>{2, 3, 4}));
    EXPECT_EQ(rock.imageIndex, 7);
    ASSERT_EQ(lists.imageClipCount(), 1);
    EXPECT_EQ(lists.imageClips()[0]->path, "rock.tga");
    EXPECT_EQ(lists.objects()[0]->triangles[1].surface, &rock);
}

TEST(ObjectVersions, LayeredLwobTakesLayersSurfaceIndicesAndDetailPolygons)
{
    const Lwo2Bytes polygons = Lwo2Bytes()
                                   .u2(4)
                                   .u2(0)
                                   .u2(1)
                                   .u2(2)
                                   .u2(3)
                                   .u2(std::uint16_t(-2))
                                   .u2(1)  // detail follows
                                   .u2(3)
                                   .u2(0)
                                   .u2(1)
                                   .u2(2)
                                   .u2(1)  // the detail
                                   .u2(3)
                                   .u2(0)
                                   .u2(2)
                                   .u2(9)
                                   .u2(1);  // point 9: none
    const Lwo2Bytes surface = Lwo2Bytes()
                                  .s0("Bark")
                                  .sub("COLR", Lwo2Bytes().u1(255).u1(0).u1(51).u1(0))
                                  .sub("FLAG", Lwo2Bytes().u2(0x104))
                                  .sub("DIFF", Lwo2Bytes().u2(128))
                                  .sub("CTEX", Lwo2Bytes().s0("Planar Image Map"))
                                  .sub("TFLG", Lwo2Bytes().u2(2))
                                  .sub("TIMG", Lwo2Bytes().s0("Images/bark.iff"))
                                  .sub("BTEX", Lwo2Bytes().s0("Planar Image Map"))
                                  .sub("TIMG", Lwo2Bytes().s0("Images/bump.iff"));
    const auto bytes = form("LWLO", chunk("SRFS", Lwo2Bytes().s0("Leaf").s0("Bark"))
                                        .append(chunk("LAYR", Lwo2Bytes().u2(0).u2(0).s0("Trunk")))
                                        .append(chunk("PNTS", points(kSquare)))
                                        .append(chunk("POLS", polygons))
                                        .append(chunk("SURF", surface))
                                        .append(chunk("LAYR", Lwo2Bytes().u2(1).u2(1).s0("")))
                                        .append(chunk("PNTS", points({{5, 5, 5}}))));
    object::SceneLists lists;
    std::string damage;
    ASSERT_TRUE(loadBy(Rules::LightWave, lists, bytes, &damage));
    EXPECT_NE(damage.find("names a point its layer does not have"), std::string::npos) << damage;
    ASSERT_EQ(lists.objectCount(), 2);
    const object::MeshObject& trunk = *lists.objects()[0];
    EXPECT_EQ(trunk.itemName, "Trunk");
    ASSERT_EQ(trunk.triangleCount(), 3u);
    const object::Surface* bark = lists.surfaces()[1].get();
    EXPECT_EQ(trunk.triangles[0].surface, bark);
    EXPECT_EQ(trunk.triangles[1].surface, bark);
    EXPECT_EQ(trunk.triangles[2].surface, lists.surfaces()[0].get());  // the detail polygon's own surface
    EXPECT_EQ(lists.objects()[1]->itemName, "Objectlayer 2");
    EXPECT_TRUE(lists.objects()[1]->hidden());
    EXPECT_EQ(lists.objects()[1]->pointCount(), 1u);

    EXPECT_EQ(bark->color, (std::array<float, 4>{0.5f, 0, 0.1f, 1}));
    EXPECT_TRUE(bark->smooth);
    EXPECT_TRUE(bark->doubleSided());
    EXPECT_EQ(bark->projectionFlags, object::projection::kPlanar);
    EXPECT_EQ(bark->projectionAxis, 1);
    // Only the colour texture's picture is a clip; the bump map's is not.
    ASSERT_EQ(lists.imageClipCount(), 1);
    EXPECT_EQ(lists.imageClips()[0]->path, "Images/bark.iff");
    EXPECT_EQ(bark->imageIndex, lists.imageClips()[0]->index);
}

// Where LightWave's rules read an LWO2 file otherwise than the demo's.
TEST(ObjectVersions, RuleSetsDifferOnPadBytesCurvesAndMapTypes)
{
    // An odd-length chunk with IFF's pad byte after it.
    const auto padded = form("LWO2", chunk("XTRA", Lwo2Bytes().u1(1)).append(chunk("TAGS", Lwo2Bytes().s0("Rock"))));
    object::SceneLists lightWave, demo;
    ASSERT_TRUE(loadBy(Rules::LightWave, lightWave, padded));
    ASSERT_TRUE(loadBy(Rules::Demo, demo, padded));
    EXPECT_EQ(lightWave.surfaceCount(), 1);
    EXPECT_EQ(demo.surfaceCount(), 0);

    // A curve is not drawn by LightWave; a weight-like 2D map of another type gives no UVs.
    const auto curves = formats::Lwo2Writer()
                            .layer(0, 0, {}, "")
                            .points(kSquare)
                            .polygons({{0, 1, 2, 3}}, "CURV")
                            .polygons({{0, 1, 2}})
                            .chunk("VMAP", Lwo2Bytes().id4("XUVW").u2(2).s0("other").vx(1).f4(0.5f).f4(0.25f))
                            .file();
    object::SceneLists lightWaveCurves, demoCurves;
    ASSERT_TRUE(loadBy(Rules::LightWave, lightWaveCurves, curves));
    ASSERT_TRUE(loadBy(Rules::Demo, demoCurves, curves));
    EXPECT_EQ(lightWaveCurves.objects()[0]->triangleCount(), 1u);
    EXPECT_EQ(demoCurves.objects()[0]->triangleCount(), 3u);
    EXPECT_EQ(lightWaveCurves.objects()[0]->triangles[0].uv[2], (std::array<float, 2>{0, 0}));
    EXPECT_EQ(demoCurves.objects()[0]->triangles[2].uv[2], (std::array<float, 2>{0.5f, 0.25f}));
}

// The box's surface lays its image on "testUV0", the first of its two maps:
// by LightWave's rules every corner takes that map's coordinates (its
// per-polygon ones where it has them); the demo takes the last map's.
TEST(ObjectVersions, SurfaceTakesTheUvMapItsImageBlockNames)
{
    const auto bytes = readFile(kData / "lwo2" / "box_2uv_1unused.lwo");
    std::map<std::uint32_t, std::array<float, 2>> points;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::array<float, 2>> corners;  // (point, polygon)
    std::vector<std::uint32_t> polygonCorners;
    const auto f4 = [&](std::size_t at) { return std::bit_cast<float>(be(bytes, at, 4)); };
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = idAt(bytes, at);
        const std::size_t length = be(bytes, at + 4, 4), data = at + 8;
        at = data + length + length % 2;
        if (id == "POLS") {
            for (std::size_t p = data + 4; p < data + length; p += 2 + 2 * (be(bytes, p, 2) & 0x3FF))
                polygonCorners.push_back(be(bytes, p, 2) & 0x3FF);
        }
        if ((id != "VMAP" && id != "VMAD") || std::strcmp(reinterpret_cast<const char*>(&bytes[data + 6]), "testUV0"))
            continue;
        // Type, dimension and "testUV0" with its NUL: 14 bytes; indices here are all two bytes.
        for (std::size_t p = data + 14; p < data + length;) {
            if (id == "VMAP") {
                points[be(bytes, p, 2)] = {f4(p + 2), f4(p + 6)};
                p += 10;
            } else {
                corners[{be(bytes, p, 2), be(bytes, p + 2, 2)}] = {f4(p + 4), f4(p + 8)};
                p += 12;
            }
        }
    }
    ASSERT_FALSE(points.empty());
    ASSERT_FALSE(corners.empty());
    object::SceneLists lightWave, demo;
    ASSERT_TRUE(loadBy(Rules::LightWave, lightWave, bytes));
    ASSERT_TRUE(loadBy(Rules::Demo, demo, bytes));
    const object::MeshObject& box = *lightWave.objects()[0];
    std::size_t triangle = 0, differ = 0;
    for (std::uint32_t polygon = 0; polygon < polygonCorners.size(); ++polygon) {
        for (std::uint32_t t = 0; t + 2 < polygonCorners[polygon]; ++t, ++triangle) {
            for (std::size_t k = 0; k < 3; ++k) {
                const auto point = std::uint32_t(box.triangles[triangle].cornerIndices[k]);
                const auto own = corners.find({point, polygon});
                const std::array<float, 2> expected = own != corners.end() ? own->second : points[point];
                EXPECT_EQ(box.triangles[triangle].uv[k], expected) << "triangle " << triangle << " corner " << k;
                differ += demo.objects()[0]->triangles[triangle].uv[k] != expected;
            }
        }
    }
    EXPECT_EQ(triangle, box.triangles.size());
    EXPECT_GT(differ, 0u);
}

}  // namespace
