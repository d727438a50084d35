// Objects saved by real modelling programs: every file loads with the
// layers, points, triangles, surfaces and clips a plain walk of its chunks
// predicts, and every truncation of it loads or fails without harm.
#include "tests/object/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

const fs::path kObjects = fs::path(SORVANEL_TEST_DATA) / "lightwave" / "lwo2";

std::vector<fs::path> objectFiles()
{
    std::vector<fs::path> files;
    if (!fs::is_directory(kObjects)) return files;
    for (const auto& item : fs::directory_iterator(kObjects)) {
        if (item.path().extension() == ".lwo") files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a plain walk of the chunks says the reader should produce.
struct Expected {
    std::vector<LayerCount> layers;
    int tags = 0;
    std::set<std::string> clipPaths;
};

Expected walk(const std::vector<std::uint8_t>& b)
{
    Expected e;
    const std::size_t end = 8 + be(b, 4, 4);
    for (std::size_t at = 12; at + 8 <= end;) {
        const std::string id(b.begin() + long(at), b.begin() + long(at) + 4);
        const std::size_t length = be(b, at + 4, 4);
        const std::size_t data = at + 8;
        at = data + length;
        if (id == "LAYR") e.layers.emplace_back();
        if (id == "PNTS") e.layers.back().points = std::uint32_t(length / 12);
        if (id == "TAGS") {
            for (std::size_t p = data; p < data + length;) {
                const std::size_t n = std::strlen(reinterpret_cast<const char*>(&b[p])) + 1;
                p += n + n % 2;
                ++e.tags;
            }
        }
        if (id == "CLIP") {
            for (std::size_t p = data + 4; p + 6 <= data + length;) {
                const std::size_t sub = be(b, p + 4, 2);
                if (std::string(b.begin() + long(p), b.begin() + long(p) + 4) == "STIL") {
                    e.clipPaths.insert(reinterpret_cast<const char*>(&b[p + 6]));
                }
                p += 6 + sub;
            }
        }
        if (id == "POLS") {
            for (std::size_t p = data + 4; p < data + length;) {
                const std::uint32_t corners = be(b, p, 2) & 0x3FF;
                p += 2;
                for (std::uint32_t k = 0; k < corners; ++k) p += b[p] == 0xFF ? 4 : 2;
                if (corners >= 3) e.layers.back().triangles += corners - 2;
            }
        }
    }
    return e;
}

class RealObject : public testing::TestWithParam<fs::path> {};

TEST_P(RealObject, LoadsWhatItsChunksDescribe)
{
    const auto bytes = readFile(GetParam());
    ASSERT_GT(bytes.size(), 12u);
    const Expected expected = walk(bytes);
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes, GetParam().filename().string()));
    ASSERT_NO_FATAL_FAILURE(expectLayers(lists, expected.layers));
    EXPECT_EQ(lists.surfaceCount(), expected.tags);
    std::set<std::string> paths;
    for (const auto& clip : lists.imageClips()) paths.insert(clip->path);
    EXPECT_EQ(paths, expected.clipPaths);
    EXPECT_EQ(std::size_t(lists.imageClipCount()), expected.clipPaths.size());
}

// Cuts of each file: every one in its first 512 bytes and around every
// chunk boundary, and a regular sample elsewhere. The cut entry has no zero
// padding after it, so under ASan any read past its end is caught.
TEST_P(RealObject, EveryTruncationLoadsOrFailsCleanly)
{
    const auto bytes = readFile(GetParam());
    for (std::size_t n : truncationCuts(bytes, 31)) {
        object::SceneLists lists;
        EXPECT_EQ(object::loadObjectFile(cutEntry(bytes, n), lists), n >= 12) << "cut at " << n;
    }
}

std::string testName(const testing::TestParamInfo<fs::path>& info)
{
    std::string name = info.param.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Conformance, RealObject, testing::ValuesIn(objectFiles()), testName);

TEST(RealObjects, ArePresent) { EXPECT_GE(objectFiles().size(), 30u) << "expected the modeller files in " << kObjects; }

TEST(RealObjects, LayersAndSurfacesOfAHierarchy)
{
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, readFile(kObjects / "hierarchy.lwo"), "hierarchy.lwo"));
    ASSERT_EQ(lists.objectCount(), 4);
    EXPECT_EQ(lists.objects()[0]->itemName, "ChildOfRoot0");
    EXPECT_EQ(lists.objects()[1]->layerNumber, 5);
    EXPECT_EQ(lists.objects()[3]->pivot, (std::array<float, 3>{-2.75f, 0, -0.85f}));
    EXPECT_EQ(lists.findObject("HIERARCHY", 3), lists.objects()[2].get());
    const object::Surface& red = *lists.surfaces()[3];
    EXPECT_EQ(red.name, "RedBox");
    EXPECT_EQ(red.color, (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_TRUE(red.smooth);
    // Each layer's polygons carry their own surface tag.
    const std::array<int, 4> surfaceOfLayer = {1, 2, 2, 3};
    for (std::size_t layer = 0; layer < 4; ++layer) {
        for (const object::MeshTriangle& t : lists.objects()[layer]->triangles) {
            EXPECT_EQ(t.surface, lists.surfaces()[std::size_t(surfaceOfLayer[layer])].get()) << "layer " << layer;
        }
    }
}

// The 66-corner concave polygon, cut into triangles, covers exactly its area.
TEST(RealObjects, ConcavePolygonAreaIsKept)
{
    const auto bytes = readFile(kObjects / "concave_polygon.lwo");
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.triangleCount(), 64u);
    // Polygon area by Newell's formula over the file's corner order.
    std::array<double, 3> n{};
    const std::size_t pols = [&] {
        for (std::size_t at = 12;; at += 8 + be(bytes, at + 4, 4)) {
            if (std::string(bytes.begin() + long(at), bytes.begin() + long(at) + 4) == "POLS") return at + 12;
        }
    }();
    const std::uint32_t corners = be(bytes, pols, 2) & 0x3FF;
    for (std::uint32_t k = 0; k < corners; ++k) {
        const auto& a = object.points[be(bytes, pols + 2 + 2 * k, 2)].position;
        const auto& b = object.points[be(bytes, pols + 2 + 2 * ((k + 1) % corners), 2)].position;
        n[0] += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
        n[1] += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
        n[2] += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
    }
    const double polygonArea = 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    double triangleArea = 0;
    for (const object::MeshTriangle& t : object.triangles) {
        const auto& a = t.corners[0]->position;
        const auto& b = t.corners[1]->position;
        const auto& c = t.corners[2]->position;
        const std::array<double, 3> u = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const std::array<double, 3> v = {double(c[0]) - a[0], double(c[1]) - a[1], double(c[2]) - a[2]};
        const std::array<double, 3> cross = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                             u[0] * v[1] - u[1] * v[0]};
        triangleArea += 0.5 * std::sqrt(cross[0] * cross[0] + cross[1] * cross[1] + cross[2] * cross[2]);
        // Every triangle turns against the file's corner order (a, c, b).
        EXPECT_LE(cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2], 1e-9);
    }
    EXPECT_NEAR(triangleArea, polygonArea, polygonArea * 1e-5);
}

}  // namespace
