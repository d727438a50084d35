#include "content/Shapes.h"

#include <cmath>
#include <numbers>

namespace content {
namespace {

Vec3 sphereDirection(int ring, int rings, int segment, int segments)
{
    const float theta = std::numbers::pi_v<float> * static_cast<float>(ring) / static_cast<float>(rings);
    const float phi = 2 * std::numbers::pi_v<float> * static_cast<float>(segment) / static_cast<float>(segments);
    return {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
}

Vec3 faceNormal(const Mesh& m, const Triangle& t)
{
    return cross(m.points[t.b] - m.points[t.a], m.points[t.c] - m.points[t.a]);
}

}  // namespace

void orientOutward(Mesh& mesh, Vec3 centre)
{
    for (Triangle& t : mesh.triangles) {
        const Vec3 mid = (mesh.points[t.a] + mesh.points[t.b] + mesh.points[t.c]) * (1.0f / 3.0f);
        if (dot(faceNormal(mesh, t), mid - centre) < 0) std::swap(t.b, t.c);
    }
}

Mesh heightField(float x0, float z0, float x1, float z1, int cellsX, int cellsZ,
                 const std::function<float(float, float)>& height, const std::function<bool(float, float)>& keep)
{
    Mesh m;
    m.hasUv = true;
    for (int j = 0; j <= cellsZ; ++j)
        for (int i = 0; i <= cellsX; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(cellsX);
            const float v = static_cast<float>(j) / static_cast<float>(cellsZ);
            const float x = x0 + (x1 - x0) * u, z = z0 + (z1 - z0) * v;
            m.addPoint({x, height(x, z), z}, {u, v});
        }
    const auto index = [cellsX](int i, int j) { return static_cast<std::uint32_t>(j * (cellsX + 1) + i); };
    for (int j = 0; j < cellsZ; ++j)
        for (int i = 0; i < cellsX; ++i) {
            const float cx = x0 + (x1 - x0) * (static_cast<float>(i) + 0.5f) / static_cast<float>(cellsX);
            const float cz = z0 + (z1 - z0) * (static_cast<float>(j) + 0.5f) / static_cast<float>(cellsZ);
            if (keep && !keep(cx, cz)) continue;
            // Split along the diagonal alternately so the field has no grain.
            if ((i + j) % 2 == 0) {
                m.addTriangle(index(i, j), index(i, j + 1), index(i + 1, j), 0);
                m.addTriangle(index(i + 1, j), index(i, j + 1), index(i + 1, j + 1), 0);
            } else {
                m.addTriangle(index(i, j), index(i + 1, j + 1), index(i + 1, j), 0);
                m.addTriangle(index(i, j), index(i, j + 1), index(i + 1, j + 1), 0);
            }
        }
    return m;
}

Mesh blob(int rings, int segments, const std::function<Vec3(Vec3)>& shape)
{
    Mesh m;
    const std::uint32_t top = m.addPoint({0, 1, 0});
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) m.addPoint(sphereDirection(r, rings, s, segments));
    const std::uint32_t bottom = m.addPoint({0, -1, 0});
    const auto at = [segments](int r, int s) {
        return static_cast<std::uint32_t>(1 + (r - 1) * segments + (s % segments));
    };
    for (int s = 0; s < segments; ++s) {
        m.addTriangle(top, at(1, s + 1), at(1, s), 0);
        m.addTriangle(bottom, at(rings - 1, s), at(rings - 1, s + 1), 0);
    }
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) m.addQuad(at(r, s), at(r, s + 1), at(r + 1, s + 1), at(r + 1, s), 0);
    // Faces are oriented on the unit sphere; the shape moves the points
    // along, keeping the orientation of a star-shaped surface.
    orientOutward(m, {});
    m.transform(shape);
    return m;
}

Mesh texturedBlob(int rings, int segments, const std::function<Vec3(Vec3)>& shape, float uRepeat, float vRepeat)
{
    Mesh m;
    m.hasUv = true;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            const float u = uRepeat * static_cast<float>(s) / static_cast<float>(segments);
            const float v = vRepeat * static_cast<float>(r) / static_cast<float>(rings);
            m.addPoint(sphereDirection(r, rings, s, segments), {u, v});
        }
    const auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * (segments + 1) + s); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            if (r > 0) m.addTriangle(at(r, s), at(r, s + 1), at(r + 1, s), 0);
            if (r + 1 < rings) m.addTriangle(at(r, s + 1), at(r + 1, s + 1), at(r + 1, s), 0);
        }
    orientOutward(m, {});
    m.transform(shape);
    return m;
}

Mesh box(Vec3 lo, Vec3 hi)
{
    Mesh m;
    const Vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    m.append(panel({hi.x, c.y, c.z}, {0, 0, -h.z}, {0, h.y, 0}));
    m.append(panel({lo.x, c.y, c.z}, {0, 0, h.z}, {0, h.y, 0}));
    m.append(panel({c.x, hi.y, c.z}, {h.x, 0, 0}, {0, 0, -h.z}));
    m.append(panel({c.x, lo.y, c.z}, {h.x, 0, 0}, {0, 0, h.z}));
    m.append(panel({c.x, c.y, hi.z}, {h.x, 0, 0}, {0, h.y, 0}));
    m.append(panel({c.x, c.y, lo.z}, {-h.x, 0, 0}, {0, h.y, 0}));
    return m;
}

Mesh panel(Vec3 centre, Vec3 right, Vec3 up)
{
    Mesh m;
    m.hasUv = true;
    const std::uint32_t a = m.addPoint(centre - right - up, {0, 0});
    const std::uint32_t b = m.addPoint(centre + right - up, {1, 0});
    const std::uint32_t c = m.addPoint(centre + right + up, {1, 1});
    const std::uint32_t d = m.addPoint(centre - right + up, {0, 1});
    m.addQuad(a, b, c, d, 0);
    return m;
}

Mesh tube(float y0, float y1, int rings, int segments, const std::function<float(float, float)>& radius, bool capBottom,
          bool capTop)
{
    Mesh m;
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        for (int s = 0; s < segments; ++s) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / static_cast<float>(segments);
            const float rad = radius(t, a);
            m.addPoint({rad * std::cos(a), y0 + (y1 - y0) * t, rad * std::sin(a)});
        }
    }
    const auto at = [segments](int r, int s) { return static_cast<std::uint32_t>(r * segments + s % segments); };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) m.addQuad(at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1), 0);
    for (Triangle& t : m.triangles) {
        const Vec3 mid = (m.points[t.a] + m.points[t.b] + m.points[t.c]) * (1.0f / 3.0f);
        if (dot(faceNormal(m, t), Vec3{mid.x, 0, mid.z}) < 0) std::swap(t.b, t.c);
    }
    auto cap = [&](int r, float y, bool up) {
        const std::uint32_t centre = m.addPoint({0, y, 0});
        for (int s = 0; s < segments; ++s) {
            if (up) {
                m.addTriangle(centre, at(r, s + 1), at(r, s), 0);
            } else {
                m.addTriangle(centre, at(r, s), at(r, s + 1), 0);
            }
        }
    };
    if (capBottom) cap(0, y0, false);
    if (capTop) cap(rings, y1, true);
    return m;
}

}  // namespace content
