#include "gl/Gl.h"
#include "object/MeshObject.h"
#include "object/Surface.h"

#include <cmath>

namespace object {

namespace {

using Vec3 = std::array<float, 3>;

constexpr double kDegreesPerRadian = 57.29577951307855;
// The normal of a point that no visible triangle gives one (a point no
// triangle uses, or one only zero-area triangles use): finite, unit length.
constexpr Vec3 kFallbackNormal = {0.0f, 0.0f, 1.0f};

Vec3 cross(const Vec3& u, const Vec3& v)
{
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

// n / |n|; the zero vector when n has no finite, non-zero length (a zero-area
// triangle, or coordinates that are not numbers), so that such a face adds
// nothing to the vertex normals around it.
Vec3 unitFaceNormal(const Vec3& p0, const Vec3& p1, const Vec3& p2)
{
    const Vec3 u = {p0[0] - p1[0], p0[1] - p1[1], p0[2] - p1[2]};
    const Vec3 v = {p0[0] - p2[0], p0[1] - p2[1], p0[2] - p2[2]};
    const Vec3 n = cross(u, v);
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (std::isfinite(length) && length > 0.0f) return {n[0] / length, n[1] / length, n[2] / length};
    // The square of the length over- or underflowed: the same in double.
    const double dx = double(u[1]) * v[2] - double(u[2]) * v[1];
    const double dy = double(u[2]) * v[0] - double(u[0]) * v[2];
    const double dz = double(u[0]) * v[1] - double(u[1]) * v[0];
    const double wide = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (!std::isfinite(wide) || !(wide > 0.0)) return {0.0f, 0.0f, 0.0f};
    return {float(dx / wide), float(dy / wide), float(dz / wide)};
}

// The mean of `count` face normals whose sum is `sum`, scaled to unit length.
Vec3 unitMean(const Vec3& sum, std::uint32_t count)
{
    if (count == 0) return kFallbackNormal;
    const float divisor = float(count);
    const Vec3 n = {sum[0] / divisor, sum[1] / divisor, sum[2] / divisor};
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!std::isfinite(length) || !(length > 0.0f)) return kFallbackNormal;
    return {n[0] / length, n[1] / length, n[2] / length};
}

}  // namespace

void interpolatePoint(const MeshPoint& a, const MeshPoint& b, float t, MeshPoint& out)
{
    for (int i = 0; i < 3; ++i) {
        out.position[i] = a.position[i] + (b.position[i] - a.position[i]) * t;
        out.normal[i] = a.normal[i] + (b.normal[i] - a.normal[i]) * t;
    }
}

void MeshObject::prepare()
{
    for (MeshTriangle& triangle : triangles) {
        triangle.faceNormal =
            unitFaceNormal(triangle.corners[0]->position, triangle.corners[1]->position, triangle.corners[2]->position);
    }
    // Each point's normal is the mean of the faces that use it. The faces are
    // added per point in triangle order, so every sum is the one a scan of
    // all triangles for each point would make, at the cost of one pass.
    std::vector<Vec3> sums(points.size(), Vec3{});
    std::vector<std::uint32_t> counts(points.size(), 0);
    for (const MeshTriangle& triangle : triangles) {
        const auto& index = triangle.cornerIndices;
        for (int k = 0; k < 3; ++k) {
            const bool repeated = (k > 0 && index[k] == index[0]) || (k > 1 && index[k] == index[1]);
            if (repeated || index[k] < 0 || std::size_t(index[k]) >= points.size()) continue;
            Vec3& sum = sums[std::size_t(index[k])];
            for (int axis = 0; axis < 3; ++axis) sum[axis] += triangle.faceNormal[axis];
            ++counts[std::size_t(index[k])];
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) points[i].normal = unitMean(sums[i], counts[i]);

    if (morphTargetId != -1) morphPoints.assign(points.size(), MeshPoint{});
}

void MeshObject::applyPlanarProjection(const Surface& surface)
{
    std::vector<MeshTriangle*> mapped;
    for (MeshTriangle& triangle : triangles) {
        if (triangle.surface == &surface) mapped.push_back(&triangle);
    }
    if (mapped.empty()) return;

    const Vec3& c = surface.projectionCenter;
    const Vec3& s = surface.projectionSize;
    const Vec3& rotation = surface.projectionRotation;
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    gl::Translatef(c[0], c[1], c[2]);
    gl::Rotatef(float(rotation[0] * kDegreesPerRadian), 0.0f, 1.0f, 0.0f);
    gl::Rotatef(float(rotation[1] * kDegreesPerRadian), 1.0f, 0.0f, 0.0f);
    gl::Rotatef(float(rotation[2] * kDegreesPerRadian), 0.0f, 0.0f, 1.0f);
    std::array<float, 16> m = kIdentity;
    gl::GetFloatv(GL_MODELVIEW_MATRIX, m.data());

    for (MeshTriangle* triangle : mapped) {
        for (int k = 0; k < 3; ++k) {
            const auto& [x, y, z] = triangle->corners[k]->position;
            auto& uv = triangle->uv[k];
            switch (surface.projectionAxis) {
            case 2:
                uv[0] = 1.0f - ((c[0] + s[0] / 2.0f) - (m[0] * x + m[1] * y)) / s[0];
                uv[1] = 1.0f - ((c[1] + s[1] / 2.0f) - (m[4] * x + m[5] * y)) / s[1];
                break;
            case 1:
                uv[0] = (m[0] * x + m[2] * z + m[12] - c[0]) / s[0];
                uv[1] = (m[8] * x + m[10] * z + m[14] - c[2]) / s[2];
                break;
            case 0:
                uv[0] = ((c[2] - s[2] / 2.0f) - z) / s[2];
                uv[1] = 1.0f - ((c[1] - s[1] / 2.0f) - y) / s[1];
                break;
            default: break;
            }
        }
    }
}

void MeshObject::applyCubicProjection(const Surface& surface)
{
    const Vec3& c = surface.projectionCenter;
    const Vec3& s = surface.projectionSize;
    for (MeshTriangle& triangle : triangles) {
        if (triangle.surface != &surface) continue;
        const Vec3& n = triangle.faceNormal;
        for (int k = 0; k < 3; ++k) {
            const auto& [x, y, z] = triangle.corners[k]->position;
            const float dX = (c[0] + s[0] / 2.0f - x) / s[0];
            const float dY = (c[1] + s[1] / 2.0f - y) / s[1];
            const float dZ = (c[2] + s[2] / 2.0f - z) / s[2];
            auto& uv = triangle.uv[k];
            if (n[1] != 0.0f) {
                uv = {-dX, dZ};
            } else if (n[0] > 0.0f) {
                uv = {dZ, -dY};
            } else {
                uv = {-dX, -dY};
            }
        }
    }
}

}  // namespace object
