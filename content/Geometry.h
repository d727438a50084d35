// Vectors and the triangle meshes the object generator builds in OpenGL's
// right-handed coordinates with counter-clockwise front faces; toLwo2
// (content/Objects.h) turns them into LightWave's conventions.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace content {

struct Vec2 {
    float u = 0, v = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3& operator+=(Vec3 o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline Vec3 normalise(Vec3 a)
{
    const float l = length(a);
    return l > 0 ? a * (1.0f / l) : Vec3{0, 1, 0};
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Rotation by heading (about y), pitch (about x) and bank (about z), in
// radians, applied in the order the scene's object transform uses.
inline Vec3 rotateHpb(Vec3 p, float heading, float pitch, float bank)
{
    const float cb = std::cos(bank), sb = std::sin(bank);
    p = {p.x * cb - p.y * sb, p.x * sb + p.y * cb, p.z};
    const float cp = std::cos(pitch), sp = std::sin(pitch);
    p = {p.x, p.y * cp - p.z * sp, p.y * sp + p.z * cp};
    const float ch = std::cos(heading), sh = std::sin(heading);
    return {p.x * ch + p.z * sh, p.y, -p.x * sh + p.z * ch};
}

struct Triangle {
    std::uint32_t a, b, c;
    std::uint16_t surface;
};

// One layer's geometry: points with optional texture coordinates and
// triangles tagged with an index into the object file's surface list.
struct Mesh {
    std::vector<Vec3> points;
    std::vector<Vec2> uvs;
    std::vector<Triangle> triangles;
    bool hasUv = false;

    std::uint32_t addPoint(Vec3 p, Vec2 uv = {})
    {
        points.push_back(p);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(points.size() - 1);
    }
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint16_t surface)
    {
        triangles.push_back({a, b, c, surface});
    }
    void addQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint16_t surface)
    {
        addTriangle(a, b, c, surface);
        addTriangle(a, c, d, surface);
    }
    void append(const Mesh& other)
    {
        const auto base = static_cast<std::uint32_t>(points.size());
        points.insert(points.end(), other.points.begin(), other.points.end());
        uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
        for (Triangle t : other.triangles) triangles.push_back({t.a + base, t.b + base, t.c + base, t.surface});
        hasUv = hasUv || other.hasUv;
    }
    void transform(const std::function<Vec3(Vec3)>& f)
    {
        for (Vec3& p : points) p = f(p);
    }
    void flip()
    {
        for (Triangle& t : triangles) std::swap(t.b, t.c);
    }
    void setSurface(std::uint16_t surface)
    {
        for (Triangle& t : triangles) t.surface = surface;
    }
};

}  // namespace content
