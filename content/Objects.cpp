#include "content/Objects.h"

#include "content/Random.h"
#include "content/Shapes.h"
#include "content/World.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace content {

using namespace world;

const char* world::clipFile(std::uint32_t clip)
{
    static constexpr const char* files[] = {"",           "greendirt.jpg", "stein.jpg",          "steinchen.jpg",
                                            "sterne.jpg", "nebel.jpg",     "wasser.jpg",         "boden.jpg",
                                            "plateb.jpg", "kestra.jpg",    "detpartysucken.jpg", "rwyle.jpg",
                                            "pomba.jpg",  "mk.jpg",        "Logo_Text.bmp"};
    return files[clip];
}

float world::titleGround(float x, float z)
{
    const float r = std::sqrt(x * x + z * z);
    const float t = std::clamp((r - 13) / 25, 0.0f, 1.0f);
    const float hills = 12 * t * t * (3 - 2 * t);
    const float bumps = static_cast<float>(fractalNoise(x * 0.09 + 10, z * 0.09 + 10, 0.3, 7, 4)) - 0.5f;
    return hills + bumps * (0.6f + 0.18f * r);
}

float world::caveFloor(float x, float z)
{
    const float e = (x / 22) * (x / 22) + (z / 13) * (z / 13);
    const float bumps = static_cast<float>(fractalNoise(x * 0.2 + 3, z * 0.2 + 3, 0.7, 17, 3)) - 0.5f;
    return 0.3f + 0.5f * bumps + 10 * std::pow(std::max(0.0f, e - 0.7f), 2.0f);
}

namespace {

formats::ImageClipSpec clipSpec(std::uint32_t clip) { return {clip, std::string("Images/") + clipFile(clip)}; }

formats::ImageMap uvMap(std::uint32_t clip)
{
    return {clip, formats::Projection::Uv, formats::Axis::Y, {}, {1, 1, 1}, {}};
}
formats::ImageMap planarY(std::uint32_t clip, float size)
{
    return {clip, formats::Projection::Planar, formats::Axis::Y, {}, {size, size, size}, {}};
}
formats::ImageMap cubic(std::uint32_t clip, float size)
{
    return {clip, formats::Projection::Cubic, formats::Axis::X, {}, {size, size, size}, {}};
}

Layer layer(std::uint16_t number, const char* name, Mesh mesh, bool hidden = false)
{
    Layer l;
    l.number = number;
    l.name = name;
    l.hidden = hidden;
    l.mesh = std::move(mesh);
    return l;
}

// A rough rock: a sphere squashed to the given radii with fractal dents.
Mesh rock(int rings, int segments, Vec3 radii, std::uint32_t seed, float roughness)
{
    return blob(rings, segments, [=](Vec3 d) {
        const float n = static_cast<float>(fractalNoise(d.x * 1.7 + 5, d.y * 1.7 + 5, d.z * 1.7 + 5, seed, 3)) - 0.5f;
        const float k = 1 + roughness * n * 2;
        return Vec3{d.x * radii.x * k, d.y * radii.y * k, d.z * radii.z * k};
    });
}

// A hewn stone: a rounded box (superellipsoid) with fractal dents.
Mesh hewnStone(int rings, int segments, Vec3 radii, std::uint32_t seed, float roughness)
{
    return blob(rings, segments, [=](Vec3 d) {
        const float p = 3.5f;
        const float len =
            std::pow(std::pow(std::fabs(d.x), p) + std::pow(std::fabs(d.y), p) + std::pow(std::fabs(d.z), p), 1 / p);
        const Vec3 q = d * (1 / len);
        const float n = static_cast<float>(fractalNoise(q.x * 1.3 + 5, q.y * 1.3 + 5, q.z * 1.3 + 5, seed, 4)) - 0.5f;
        const float k = 1 + roughness * n * 2;
        return Vec3{q.x * radii.x * k, q.y * radii.y * k, q.z * radii.z * k};
    });
}

Mesh moved(Mesh m, Vec3 offset, float heading = 0, float pitch = 0, float bank = 0)
{
    m.transform([=](Vec3 p) { return rotateHpb(p, heading, pitch, bank) + offset; });
    return m;
}

// Title object: ground, standing stones, altar, crystal, pebbles, sky, two
// fog layers and a plate carrying the title lettering.
ObjectFile titleObject()
{
    ObjectFile o;
    o.surfaces = {
        {"Gras", {0.95f, 0.95f, 0.9f}, 1.0f, 0, 0, 0, true, false, planarY(GreenDirt, 7)},
        {"Stein_Menhir", {0.85f, 0.85f, 0.9f}, 1.0f, 0.4f, 0, 0, true, false, planarY(Stein, 4)},
        {"Stein_Altar", {0.9f, 0.85f, 0.8f}, 1.0f, 0.4f, 0, 0, false, false, planarY(Stein, 4)},
        {"Kristall", {0.7f, 0.8f, 1.0f}, 1.0f, 0.8f, 0.3f, 0.6f, false, true, cubic(Wasser, 1.2f)},
        {"Steinchen", {0.9f, 0.9f, 0.9f}, 1.0f, 0.2f, 0, 0, true, false, planarY(Steinchen, 2)},
        {"Sterne", {1, 1, 1}, 1.0f, 0, 1.0f, 0, false, false, uvMap(Sterne)},
        {"Nebel", {0.9f, 0.9f, 0.95f}, 1.0f, 0, 0, 0.7f, false, true, planarY(Nebel, 22)},
        {"Schrift", {1, 0.8f, 0.5f}, 1.0f, 0, 1.0f, 0.5f, false, true, uvMap(LogoText)},
    };
    for (std::uint32_t c : {GreenDirt, Stein, Steinchen, Sterne, Nebel, Wasser, LogoText})
        o.clips.push_back(clipSpec(c));

    Mesh ground = heightField(-44, -44, 44, 44, 48, 48, titleGround,
                              [](float x, float z) { return x * x + z * z < 46.0f * 46.0f; });
    ground.hasUv = false;
    ground.setSurface(0);

    Mesh stones;
    for (int i = 0; i < MenhirCount; ++i) {
        const Vec3 base = menhirBase(i);
        const float height = 2.2f + 0.5f * std::sin(static_cast<float>(i) * 1.7f) + (i % 3 == 0 ? 0.5f : 0.0f);
        Mesh stone = hewnStone(9, 12, {1.05f, height, 0.7f}, 100u + static_cast<std::uint32_t>(i), 0.22f);
        const float lean = (i == 3 ? 0.25f : 0.0f) + 0.05f * std::sin(static_cast<float>(i) * 3.1f);
        const Vec3 at{base.x, titleGround(base.x, base.z) + height - 0.4f, base.z};
        stones.append(moved(stone, at, -menhirAngle(i) + std::numbers::pi_v<float> / 2, 0, lean));
    }
    // Two lintels resting on neighbouring stones.
    for (int i : {0, 5}) {
        const Vec3 a = menhirBase(i), b = menhirBase(i + 1);
        const Vec3 mid = (a + b) * 0.5f;
        const float span = length(b - a);
        Mesh lintel = hewnStone(6, 10, {span * 0.62f, 0.5f, 0.7f}, 200u + static_cast<std::uint32_t>(i), 0.15f);
        const float top =
            2 * (2.2f + 0.5f * std::sin(static_cast<float>(i) * 1.7f) + (i % 3 == 0 ? 0.5f : 0.0f)) - 0.6f;
        stones.append(moved(lintel, {mid.x, top + 0.3f, mid.z}, -std::atan2(b.z - a.z, b.x - a.x)));
    }
    stones.setSurface(1);

    Mesh altar = box({-1.3f, -0.2f, -0.8f}, {1.3f, 0.9f, 0.8f});
    altar.append(box({-0.9f, -0.2f, -0.5f}, {0.9f, 0.5f, 0.5f}));
    altar.append(moved(box({-1.5f, 0, -1.0f}, {1.5f, 0.25f, 1.0f}), {0, 0.9f, 0}));
    altar.hasUv = false;
    altar.setSurface(2);

    Mesh crystal = blob(2, 6, [](Vec3 d) { return Vec3{d.x * 0.8f, d.y * 1.7f, d.z * 0.8f}; });
    crystal.append(moved(blob(2, 6,
                              [](Vec3 d) {
                                  return Vec3{d.x * 0.3f, d.y * 0.6f, d.z * 0.3f};
                              }),
                         {0.7f, -0.5f, 0.2f}, 0, 0, -0.5f));
    crystal.append(moved(blob(2, 6,
                              [](Vec3 d) {
                                  return Vec3{d.x * 0.28f, d.y * 0.55f, d.z * 0.28f};
                              }),
                         {-0.6f, -0.6f, -0.3f}, 0, 0, 0.6f));
    crystal.setSurface(3);

    Mesh pebbles;
    Random rng(17);
    for (int i = 0; i < 70; ++i) {
        const float angle = static_cast<float>(rng.range(0, 2 * std::numbers::pi_v<float>));
        const float r = static_cast<float>(rng.range(3.0, 30.0));
        const float size = static_cast<float>(rng.range(0.15, 0.5) * (r > 12 ? 1.8 : 1.0));
        const float x = r * std::cos(angle), z = r * std::sin(angle);
        Mesh p = rock(4, 6, {size * 1.3f, size * 0.7f, size}, 300u + static_cast<std::uint32_t>(i), 0.3f);
        pebbles.append(moved(p, {x, titleGround(x, z) + size * 0.3f, z},
                             static_cast<float>(rng.range(0, 2 * std::numbers::pi_v<float>))));
    }
    pebbles.setSurface(4);

    Mesh sky = texturedBlob(
        10, 32,
        [](Vec3 d) {
            return Vec3{d.x * 48, d.y * 26 - 2, d.z * 48};
        },
        4, 2);
    sky.flip();
    sky.setSurface(5);

    auto fogLayer = [](float y, std::uint16_t surface) {
        Mesh fog = heightField(-40, -40, 40, 40, 10, 10, [y](float, float) { return y; });
        fog.hasUv = false;
        fog.setSurface(surface);
        return fog;
    };

    Mesh plate = panel({}, {4, 0, 0}, {0, 1, 0});
    plate.setSurface(7);

    o.layers.push_back(layer(0, "Boden", std::move(ground)));
    o.layers.push_back(layer(1, "Menhire", std::move(stones)));
    o.layers.push_back(layer(2, "Altar", std::move(altar)));
    o.layers.push_back(layer(3, "Kristall", std::move(crystal)));
    o.layers.push_back(layer(4, "Steinchen", std::move(pebbles)));
    o.layers.push_back(layer(5, "Himmel", std::move(sky)));
    o.layers.push_back(layer(6, "Nebel_Unten", fogLayer(0, 6)));
    o.layers.push_back(layer(7, "Nebel_Oben", fogLayer(0, 6)));
    o.layers.push_back(layer(8, "Schrift", std::move(plate)));
    return o;
}

bool insideBasin(float x, float z, float scale)
{
    const float dx = (x - BasinCentre.x) / (BasinRadiusX * scale), dz = (z - BasinCentre.z) / (BasinRadiusZ * scale);
    return dx * dx + dz * dz < 1;
}

// The water basin: an elliptical bowl 4 units deep whose lip rises above the
// floor around it, so the water layers drawn over its bounds stay inside.
Mesh basin()
{
    constexpr int Rings = 12, Segments = 36;
    Mesh m;
    auto profile = [](float r) {
        if (r <= 1) return -4.0f + 4.2f * r * r;
        if (r <= 1.1f) return 0.2f + (r - 1) * 3.0f;
        return 0.5f - (r - 1.1f) * 4.0f;
    };
    const std::uint32_t centre = m.addPoint({BasinCentre.x, -4, BasinCentre.z});
    for (int i = 1; i <= Rings; ++i) {
        const float r = 1.2f * static_cast<float>(i) / Rings;
        for (int s = 0; s < Segments; ++s) {
            const float a = 2 * std::numbers::pi_v<float> * static_cast<float>(s) / Segments;
            const float wobble = 1 + 0.05f * std::sin(a * 5 + 1);
            const float x = BasinCentre.x + std::cos(a) * BasinRadiusX * r * wobble;
            const float z = BasinCentre.z + std::sin(a) * BasinRadiusZ * r * wobble;
            const float bumps = r > 0.9f ? 0.15f * std::sin(a * 13) : 0.0f;
            m.addPoint({x, profile(r) + bumps, z});
        }
    }
    const auto at = [](int ring, int s) {
        return static_cast<std::uint32_t>(1 + (ring - 1) * Segments + s % Segments);
    };
    for (int s = 0; s < Segments; ++s) m.addTriangle(centre, at(1, s + 1), at(1, s), 0);
    for (int i = 1; i < Rings; ++i)
        for (int s = 0; s < Segments; ++s) m.addQuad(at(i, s), at(i, s + 1), at(i + 1, s + 1), at(i + 1, s), 0);
    // Faces look up and inward: make every front face point up.
    for (Triangle& t : m.triangles) {
        const Vec3 n = cross(m.points[t.b] - m.points[t.a], m.points[t.c] - m.points[t.a]);
        if (n.y < 0) std::swap(t.b, t.c);
    }
    return m;
}

// A cluster of pointed crystals growing from a base point along a direction.
Mesh crystalCluster(Vec3 base, Vec3 up, std::uint32_t seed)
{
    Mesh m;
    Random rng(seed);
    const float heading = std::atan2(up.x, up.z);
    const float pitch = std::acos(std::clamp(up.y, -1.0f, 1.0f));
    for (int i = 0; i < 5; ++i) {
        const float len = static_cast<float>(rng.range(1.2, 3.2));
        const float w = len * 0.18f;
        Mesh c = blob(2, 6, [=](Vec3 d) { return Vec3{d.x * w, (d.y + 1) * len * 0.5f, d.z * w}; });
        // Drawn one by one: compilers evaluate a call's arguments in different orders.
        const float roll = static_cast<float>(rng.range(-0.6, 0.6));
        const float tilt = static_cast<float>(rng.range(-0.6, 0.6));
        const float turn = static_cast<float>(rng.range(0, 2 * std::numbers::pi_v<float>));
        c = moved(c, {}, turn, tilt, roll);
        m.append(moved(c, base, heading, pitch));
    }
    return m;
}

// Cave object: the chamber with its floor, the basin (layer 2), crystal
// clusters and dripstones.
ObjectFile caveObject()
{
    ObjectFile o;
    o.surfaces = {
        {"Fels", {0.8f, 0.75f, 0.7f}, 1.0f, 0.1f, 0, 0, true, false, cubic(Stein, 6)},
        {"Hoehlenboden", {0.7f, 0.62f, 0.55f}, 1.0f, 0.1f, 0, 0, true, false, planarY(GreenDirt, 12)},
        {"Beckengrund", {0.8f, 0.85f, 0.9f}, 1.0f, 0.2f, 0, 0, true, false, planarY(Steinchen, 3)},
        {"Kristalle", {0.6f, 0.9f, 1.0f}, 1.0f, 0.6f, 0.4f, 0.5f, false, true, cubic(Wasser, 1.5f)},
        {"Steinzapfen", {0.9f, 0.85f, 0.8f}, 1.0f, 0.5f, 0, 0, true, false, cubic(Stein, 3)},
    };
    for (std::uint32_t c : {GreenDirt, Stein, Steinchen, Wasser}) o.clips.push_back(clipSpec(c));

    Mesh shell = blob(20, 44, [](Vec3 d) {
        const float n = static_cast<float>(fractalNoise(d.x * 2.2 + 9, d.y * 2.2 + 9, d.z * 2.2 + 9, 23, 4)) - 0.5f;
        const float k = 1 + 0.35f * n;
        Vec3 p{d.x * 24 * k, 4 + d.y * 9 * k, d.z * 15 * k};
        p.y = std::max(p.y, caveFloor(p.x, p.z) - 1.5f);
        return p;
    });
    shell.flip();
    shell.setSurface(0);
    Mesh floor = heightField(-26, -16, 26, 16, 52, 32, caveFloor, [](float x, float z) {
        const float e = (x / 24) * (x / 24) + (z / 15) * (z / 15);
        return e < 1.1f && !insideBasin(x, z, 1.0f);
    });
    floor.hasUv = false;
    floor.setSurface(1);
    shell.append(floor);

    Mesh pool = basin();
    pool.setSurface(2);

    Mesh crystals;
    Random rng(29);
    for (int i = 0; i < 14; ++i) {
        const float a = static_cast<float>(rng.range(0, 2 * std::numbers::pi_v<float>));
        const float x = 17 * std::cos(a), z = 10 * std::sin(a);
        const Vec3 up = normalise({-std::cos(a) * 0.6f, 1, -std::sin(a) * 0.6f});
        crystals.append(crystalCluster({x, caveFloor(x, z) - 0.2f, z}, up, 400u + static_cast<std::uint32_t>(i)));
    }
    crystals.setSurface(3);

    Mesh drips;
    for (int i = 0; i < 60; ++i) {
        const float x = static_cast<float>(rng.range(-18, 18)), z = static_cast<float>(rng.range(-10, 10));
        const bool hanging = i % 3 != 0;
        const float len = static_cast<float>(rng.range(1.5, 5.0));
        const float width = len * 0.2f;
        Mesh cone = tube(
            0, len, 5, 7, [=](float t, float) { return width * (1 - t) * (1 - t) + 0.03f; }, true, false);
        if (hanging) {
            if (insideBasin(x, z, 1.3f) && i % 2) continue;
            const float e = (x / 24) * (x / 24) + (z / 15) * (z / 15);
            const float ceiling = 4 + 8.5f * std::sqrt(std::max(0.0f, 1 - e));
            drips.append(moved(cone, {x, ceiling + 0.5f, z}, 0, std::numbers::pi_v<float>, 0));
        } else {
            if (insideBasin(x, z, 1.3f)) continue;
            drips.append(moved(cone, {x, caveFloor(x, z) - 0.3f, z}));
        }
    }
    drips.setSurface(4);

    o.layers.push_back(layer(0, "Hoehle", std::move(shell)));
    o.layers.push_back(layer(1, "Becken", std::move(pool)));
    o.layers.push_back(layer(2, "Kristalle", std::move(crystals)));
    o.layers.push_back(layer(3, "Tropfsteine", std::move(drips)));
    return o;
}

// The morphing centrepiece: one set of directions mapped onto a rounded
// cube (the pixel) or onto a triangular prism (the triangle), so both files
// have the same points in the same order and the same triangles.
Vec3 pixelShape(Vec3 d)
{
    const float p = 6;
    const float len =
        std::pow(std::pow(std::fabs(d.x), p) + std::pow(std::fabs(d.y), p) + std::pow(std::fabs(d.z), p), 1 / p);
    return d * (1.9f / len);
}

Vec3 triangleShape(Vec3 d)
{
    // Prism: equilateral triangle in x/y (apex up), depth along z.
    constexpr float Inradius = 1.35f, HalfDepth = 0.6f;
    float t = 1e9f;
    auto plane = [&](Vec3 n, float dist) {
        const float c = dot(n, d);
        if (c > 1e-6f) t = std::min(t, dist / c);
    };
    for (int k = 0; k < 3; ++k) {
        const float a = std::numbers::pi_v<float> / 2 + std::numbers::pi_v<float> +
                        2 * std::numbers::pi_v<float> * static_cast<float>(k) / 3;
        plane({std::cos(a), std::sin(a), 0}, Inradius);
    }
    plane({0, 0, 1}, HalfDepth);
    plane({0, 0, -1}, HalfDepth);
    const Vec3 prism = d * t;
    return lerp(prism, d * 1.4f, 0.08f) + Vec3{0, 0.5f, 0};
}

ObjectFile morphObject(bool triangle)
{
    ObjectFile o;
    o.surfaces = {{"Stein_Chrom", {0.9f, 0.9f, 1.0f}, 1.0f, 0.9f, 0, 0, true, false, planarY(PlateB, 2)}};
    o.clips.push_back(clipSpec(PlateB));
    Mesh m = blob(18, 32, triangle ? triangleShape : pixelShape);
    o.layers.push_back(layer(0, triangle ? "Dreieck" : "Pixel", std::move(m)));
    return o;
}

// Closing hall: floor, plated walls and beams, the crew pictures with their
// frames, a stage with loudspeakers, and a glowing banner.
ObjectFile hallObject()
{
    ObjectFile o;
    o.surfaces = {
        {"Boden", {0.9f, 0.9f, 0.9f}, 1.0f, 0.3f, 0, 0, false, false, planarY(Boden, 8)},
        {"Wand", {0.8f, 0.8f, 0.85f}, 1.0f, 0.5f, 0, 0, false, false, cubic(PlateB, 4)},
        {"Bild_Kestra", {1, 1, 1}, 1.0f, 0, 0, 0, false, false, uvMap(Kestra)},
        {"Bild_RWyle", {1, 1, 1}, 1.0f, 0, 0, 0, false, false, uvMap(RWyle)},
        {"Bild_Pomba", {1, 1, 1}, 1.0f, 0, 0, 0, false, false, uvMap(Pomba)},
        {"Bild_MK", {1, 1, 1}, 1.0f, 0, 0, 0, false, false, uvMap(Mk)},
        {"Bild_Party", {1, 1, 1}, 1.0f, 0, 0, 0, false, false, uvMap(DetPartySucken)},
        {"Rahmen", {0.85f, 0.65f, 0.25f}, 1.0f, 0.8f, 0, 0, false, false, std::nullopt},
        {"Stein_Podest", {0.8f, 0.8f, 0.85f}, 1.0f, 0.6f, 0, 0, true, false, planarY(Stein, 4)},
        {"Lautsprecher", {0.5f, 0.5f, 0.55f}, 1.0f, 0.3f, 0, 0, false, false, cubic(PlateB, 2)},
        {"Banner", {1, 0.8f, 0.5f}, 1.0f, 0, 1.0f, 0.5f, false, true, uvMap(LogoText)},
    };
    for (std::uint32_t c : {Boden, PlateB, Kestra, RWyle, Pomba, Mk, DetPartySucken, Stein, LogoText})
        o.clips.push_back(clipSpec(c));

    Mesh hall = heightField(-HallHalfX, -HallHalfZ, HallHalfX, HallHalfZ, 20, 15, [](float, float) { return 0.0f; });
    hall.hasUv = false;
    hall.setSurface(0);
    auto wall = [&](Vec3 centre, Vec3 right) {
        Mesh w = heightField(-1, -1, 1, 1, 12, 4, [](float, float) { return 0.0f; });
        w.hasUv = false;
        // Map the unit field (x right, z up the wall) onto the wall plane,
        // facing into the hall.
        const Vec3 up{0, HallHeight / 2, 0};
        w.transform([&](Vec3 p) { return centre + right * p.x + up * -p.z; });
        const Vec3 inward = centre * -1.0f;
        for (Triangle& t : w.triangles) {
            const Vec3 n = cross(w.points[t.b] - w.points[t.a], w.points[t.c] - w.points[t.a]);
            if (dot(n, inward) < 0) std::swap(t.b, t.c);
        }
        w.setSurface(1);
        hall.append(w);
    };
    wall({0, HallHeight / 2, -HallHalfZ}, {HallHalfX, 0, 0});
    wall({0, HallHeight / 2, HallHalfZ}, {HallHalfX, 0, 0});
    wall({-HallHalfX, HallHeight / 2, 0}, {0, 0, HallHalfZ});
    wall({HallHalfX, HallHeight / 2, 0}, {0, 0, HallHalfZ});
    for (float x : {-12.0f, -4.0f, 4.0f, 12.0f}) {
        Mesh beam = box({x - 0.4f, HallHeight - 0.8f, -HallHalfZ}, {x + 0.4f, HallHeight, HallHalfZ});
        beam.hasUv = false;
        beam.setSurface(1);
        hall.append(beam);
    }

    Mesh pictures, frames;
    const float pictureY = 4.8f;
    const float backX[] = {-12, -4, 4, 12};
    for (int i = 0; i < 4; ++i) {
        Mesh p = panel({backX[i], pictureY, -HallHalfZ + 0.12f}, {1.8f, 0, 0}, {0, 1.8f, 0});
        p.setSurface(static_cast<std::uint16_t>(2 + i));
        pictures.append(p);
        const Vec3 c{backX[i], pictureY, -HallHalfZ + 0.1f};
        frames.append(box(c + Vec3{-2.1f, 1.8f, -0.1f}, c + Vec3{2.1f, 2.1f, 0.2f}));
        frames.append(box(c + Vec3{-2.1f, -2.1f, -0.1f}, c + Vec3{2.1f, -1.8f, 0.2f}));
        frames.append(box(c + Vec3{-2.1f, -1.8f, -0.1f}, c + Vec3{-1.8f, 1.8f, 0.2f}));
        frames.append(box(c + Vec3{1.8f, -1.8f, -0.1f}, c + Vec3{2.1f, 1.8f, 0.2f}));
    }
    {
        Mesh p = panel({-HallHalfX + 0.12f, pictureY, 0}, {0, 0, -2.4f}, {0, 2.4f, 0});
        p.setSurface(6);
        pictures.append(p);
        const Vec3 c{-HallHalfX + 0.1f, pictureY, 0};
        frames.append(box(c + Vec3{-0.1f, 2.4f, -2.7f}, c + Vec3{0.2f, 2.7f, 2.7f}));
        frames.append(box(c + Vec3{-0.1f, -2.7f, -2.7f}, c + Vec3{0.2f, -2.4f, 2.7f}));
        frames.append(box(c + Vec3{-0.1f, -2.4f, -2.7f}, c + Vec3{0.2f, 2.4f, -2.4f}));
        frames.append(box(c + Vec3{-0.1f, -2.4f, 2.4f}, c + Vec3{0.2f, 2.4f, 2.7f}));
    }
    frames.hasUv = false;
    frames.setSurface(7);

    Mesh stage = tube(
        0, 1.2f, 2, 40, [](float t, float) { return 4.2f - 0.6f * t; }, false, true);
    stage.append(moved(tube(
                           0, 0.3f, 1, 40, [](float, float) { return 1.6f; }, false, true),
                       {0, 1.2f, 0}));
    stage.setSurface(8);
    Mesh speakers;
    for (float x : {-9.0f, 9.0f})
        for (int k = 0; k < 3; ++k) {
            const float y0 = static_cast<float>(k) * 1.7f;
            Mesh s = box({x - 1.2f, y0, -9.5f}, {x + 1.2f, y0 + 1.6f, -7.7f});
            s.hasUv = false;
            speakers.append(s);
            Mesh cone = tube(
                0, 0.2f, 1, 16, [](float t, float) { return 0.6f - 0.3f * t; }, false, true);
            speakers.append(moved(cone, {x, y0 + 0.8f, -7.7f}, 0, std::numbers::pi_v<float> / 2, 0));
        }
    speakers.setSurface(9);
    stage.append(speakers);

    Mesh banner = panel({0, 8.3f, -HallHalfZ + 0.3f}, {6, 0, 0}, {0, 1.5f, 0});
    banner.setSurface(10);

    o.layers.push_back(layer(0, "Halle", std::move(hall)));
    o.layers.push_back(layer(1, "Bilder", std::move(pictures)));
    o.layers.push_back(layer(2, "Rahmen", std::move(frames)));
    o.layers.push_back(layer(3, "Buehne", std::move(stage)));
    o.layers.push_back(layer(4, "Banner", std::move(banner)));
    return o;
}

formats::Lwo2Layer fileLayer(const Layer& layer)
{
    formats::Lwo2Layer out{layer.name, layer.number, layer.hidden, {layer.pivot.x, layer.pivot.y, layer.pivot.z},
                           {},         {},           {},           {}};
    const Mesh& mesh = layer.mesh;
    for (Vec3 p : mesh.points) out.points.push_back({p.x, p.y, -p.z});
    if (mesh.hasUv) {
        for (size_t i = 0; i < mesh.points.size(); ++i) out.uvs.push_back({mesh.uvs[i].u, mesh.uvs[i].v});
    }
    for (const Triangle& t : mesh.triangles) {
        out.polygons.push_back({t.a, t.c, t.b});
        out.polygonSurfaces.push_back(t.surface);
    }
    return out;
}

}  // namespace

ObjectFile makeObject(const std::string& name)
{
    if (name == "Sor01.lwo") return titleObject();
    if (name == "sor_grotte.lwo") return caveObject();
    if (name == "sor02.lwo") return morphObject(false);
    if (name == "sor02_2.lwo") return morphObject(true);
    if (name == "sor03.lwo") return hallObject();
    throw std::logic_error("no object named " + name);
}

formats::Lwo2Object toLwo2(const ObjectFile& object)
{
    formats::Lwo2Object out{object.surfaces, {}, object.clips};
    for (const Layer& layer : object.layers) out.layers.push_back(fileLayer(layer));
    return out;
}

}  // namespace content
