// Face and vertex normals, the morph buffer, point blending and the cubic
// projection (no GL needed); the planar projection is in the GL tests.
#include "object/ObjectFileReader.h"
#include "object/SceneLists.h"
#include "tests/scene/MeshFixtures.h"
#include "tests/scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

using namespace fixtures;

namespace {

using Vec3 = std::array<float, 3>;

// Vertex normals as a scan of every triangle for every point computes them.
std::vector<Vec3> plainScanNormals(const object::MeshObject& mesh)
{
    std::vector<Vec3> normals;
    for (const object::MeshPoint& point : mesh.points) {
        Vec3 sum{};
        std::uint32_t count = 0;
        for (const object::MeshTriangle& triangle : mesh.triangles) {
            if (triangle.corners[0] != &point && triangle.corners[1] != &point && triangle.corners[2] != &point)
                continue;
            for (int axis = 0; axis < 3; ++axis) sum[axis] += triangle.faceNormal[axis];
            ++count;
        }
        const Vec3 n = {sum[0] / float(count), sum[1] / float(count), sum[2] / float(count)};
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        normals.push_back({n[0] / length, n[1] / length, n[2] / length});
    }
    return normals;
}

bool finiteUnit(const Vec3& v)
{
    return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]) &&
           std::fabs(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] - 1.0f) < 1e-5f;
}

}  // namespace

TEST(MeshPreparation, FlatSquareGivesEveryPointTheSquaresNormal)
{
    auto square = makeSquare(1.0f, 0.0f);
    square->prepare();
    for (const object::MeshTriangle& triangle : square->triangles) EXPECT_EQ(triangle.faceNormal, (Vec3{0, 0, 1}));
    for (const object::MeshPoint& point : square->points) EXPECT_EQ(point.normal, (Vec3{0, 0, 1}));
    EXPECT_TRUE(square->morphPoints.empty());
}

TEST(MeshPreparation, PointsAreMatchedByIdentityNotPosition)
{
    // A roof: two faces meeting at x = 0 along the ridge, with the ridge
    // points split (1, 2 on the left face; 4, 5 at the same places on the right).
    auto roof = makeMesh({{-1, 0, 1}, {0, 1, 1}, {0, 1, -1}, {-1, 0, -1}, {0, 1, 1}, {0, 1, -1}, {1, 0, 1}, {1, 0, -1}},
                         {{0, 1, 2}, {0, 2, 3}, {4, 6, 7}, {4, 7, 5}});
    roof->prepare();
    const float s = std::sqrt(0.5f);
    EXPECT_NEAR(roof->points[1].normal[0], -s, 1e-6f);
    EXPECT_NEAR(roof->points[4].normal[0], s, 1e-6f);
    EXPECT_NEAR(roof->points[1].normal[1], s, 1e-6f);
    EXPECT_NEAR(roof->points[4].normal[1], s, 1e-6f);
}

TEST(MeshPreparation, SharedPointsAverageTheirFacesIncludingSplitFacesTwice)
{
    // Point 0 is used by two triangles of the +z face and one of the +x face.
    auto corner =
        makeMesh({{0, 0, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0}, {0, 0, -1}}, {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}});
    corner->prepare();
    EXPECT_EQ(corner->triangles[2].faceNormal, (Vec3{1, 0, 0}));
    const float length = std::sqrt(4.0f + 1.0f);
    EXPECT_NEAR(corner->points[0].normal[0], 1.0f / length, 1e-6f);
    EXPECT_NEAR(corner->points[0].normal[2], 2.0f / length, 1e-6f);
}

TEST(MeshPreparation, ZeroAreaTrianglesAndUnusedPointsGetFiniteNormals)
{
    // Triangle 1 is a sliver of zero area sharing point 0 with a real one;
    // triangle 2 repeats a point; point 6 is used by nobody; points 7-9 only
    // by a degenerate triangle.
    auto mesh = makeMesh(
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, {4, 4, 4}, {5, 5, 5}, {9, 9, 9}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},
        {{0, 1, 2}, {0, 3, 4}, {5, 5, 1}, {7, 8, 9}});
    mesh->prepare();
    EXPECT_EQ(mesh->triangles[1].faceNormal, (Vec3{0, 0, 0}));
    EXPECT_EQ(mesh->triangles[2].faceNormal, (Vec3{0, 0, 0}));
    // The sliver adds nothing: point 0 keeps the real face's normal.
    EXPECT_EQ(mesh->points[0].normal, (Vec3{0, 0, 1}));
    for (const object::MeshPoint& point : mesh->points) EXPECT_TRUE(finiteUnit(point.normal));
}

TEST(MeshPreparation, HugeAndTinyTrianglesStillGetUnitNormals)
{
    auto huge = makeMesh({{-3e19f, -3e19f, 0}, {3e19f, -3e19f, 0}, {0, 3e19f, 0}}, {{0, 1, 2}});
    auto tiny = makeMesh({{0, 0, 0}, {1e-25f, 0, 0}, {0, 1e-25f, 0}}, {{0, 1, 2}});
    huge->prepare();
    tiny->prepare();
    EXPECT_EQ(huge->triangles[0].faceNormal, (Vec3{0, 0, 1}));
    EXPECT_EQ(tiny->triangles[0].faceNormal, (Vec3{0, 0, 1}));
}

TEST(MeshPreparation, VertexNormalsEqualThePlainScanBitForBitOnRealMeshes)
{
    int meshes = 0;
    for (const char* name : {"hierarchy_smoothed.lwo", "sphere_with_gradient.lwo", "ModoExport_vertNormals.lwo"}) {
        std::ifstream in(std::string(SORVANEL_TEST_DATA "/lightwave/lwo2/") + name, std::ios::binary);
        const pack::PackEntry entry =
            pack::PackEntry::holding(name, {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
        object::SceneLists lists;
        ASSERT_TRUE(object::loadObjectFile(entry, lists)) << name;
        for (const auto& object : lists.objects()) {
            if (object->triangles.empty()) continue;
            ++meshes;
            object->prepare();
            const std::vector<Vec3> expected = plainScanNormals(*object);
            for (std::size_t i = 0; i < object->points.size(); ++i) {
                bool used = false;
                for (const object::MeshTriangle& t : object->triangles)
                    used = used || t.cornerIndices[0] == int(i) || t.cornerIndices[1] == int(i) ||
                           t.cornerIndices[2] == int(i);
                if (!used) continue;
                ASSERT_EQ(std::memcmp(object->points[i].normal.data(), expected[i].data(), sizeof(Vec3)), 0)
                    << name << " point " << i;
            }
        }
    }
    EXPECT_GE(meshes, 3);
}

TEST(MeshPreparation, MorphBufferOnlyForItemsWithATarget)
{
    auto morphing = makeSquare(1.0f, 0.0f);
    morphing->morphTargetId = 2;
    morphing->prepare();
    EXPECT_EQ(morphing->morphPoints.size(), 4u);
}

TEST(MeshPreparation, InterpolatePointBlendsPositionAndNormal)
{
    const object::MeshPoint a{{0, 2, -4}, {1, 0, 0}};
    const object::MeshPoint b{{10, 4, 4}, {0, 1, 0}};
    object::MeshPoint out;
    object::interpolatePoint(a, b, 0.0f, out);
    EXPECT_EQ(out.position, a.position);
    EXPECT_EQ(out.normal, a.normal);
    object::interpolatePoint(a, b, 1.0f, out);
    EXPECT_EQ(out.position, b.position);
    EXPECT_EQ(out.normal, b.normal);
    object::interpolatePoint(a, b, 0.5f, out);
    EXPECT_EQ(out.position, (Vec3{5, 3, 0}));
    EXPECT_EQ(out.normal, (Vec3{0.5f, 0.5f, 0}));
}

TEST(MeshPreparation, CubicProjectionChoosesItsRuleByFaceNormal)
{
    object::Surface surface("Cube");
    surface.projectionCenter = {0, 0, 0};
    surface.projectionSize = {2, 2, 2};
    // One triangle per case; the face normals are set by hand after prepare.
    auto mesh = makeMesh({{0.5f, -0.5f, 1.0f}, {0.5f, -0.5f, 1.0f}, {0.5f, -0.5f, 1.0f}},
                         {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}}, &surface);
    object::Surface other("Other");
    mesh->triangles[4].surface = &other;
    mesh->prepare();
    mesh->triangles[0].faceNormal = {0.9f, 0.1f, 0.42f};
    mesh->triangles[1].faceNormal = {-1, 0, 0};
    mesh->triangles[2].faceNormal = {0, 0, 1};
    mesh->triangles[3].faceNormal = {1, 0, 0};
    mesh->applyCubicProjection(surface);
    // dX = (1 - 0.5) / 2 = 0.25, dY = (1 + 0.5) / 2 = 0.75, dZ = (1 - 1) / 2 = 0.
    using Uv = std::array<float, 2>;
    EXPECT_EQ(mesh->triangles[0].uv[1], (Uv{-0.25f, 0.0f}));    // first rule: -dX, dZ
    EXPECT_EQ(mesh->triangles[1].uv[1], (Uv{-0.25f, -0.75f}));  // third rule: -dX, -dY
    EXPECT_EQ(mesh->triangles[2].uv[1], (Uv{-0.25f, -0.75f}));  // third rule
    EXPECT_EQ(mesh->triangles[3].uv[2], (Uv{0.0f, -0.75f}));    // second rule: dZ, -dY
    EXPECT_EQ(mesh->triangles[4].uv[0], (Uv{0.0f, 0.0f}));      // another surface: untouched
}
