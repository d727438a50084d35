// Shared layout of the three scenes: where the object generator puts things
// and where the scene generator points cameras and lights. Coordinates are
// OpenGL's (y up, z toward the default viewer).
#pragma once

#include "content/Geometry.h"

#include <cmath>
#include <numbers>

namespace content::world {

// Clip indices are shared by all object files so that a scene binding clips
// across its objects finds each picture under one index.
enum Clip : std::uint32_t {
    GreenDirt = 1,
    Stein,
    Steinchen,
    Sterne,
    Nebel,
    Wasser,
    Boden,
    PlateB,
    Kestra,
    DetPartySucken,
    RWyle,
    Pomba,
    Mk,
    LogoText
};
const char* clipFile(std::uint32_t clip);

// Title: a valley with a ring of standing stones around an altar and a
// floating crystal.
constexpr int MenhirCount = 10;
constexpr float MenhirRing = 9.0f;
inline float menhirAngle(int i)
{
    return 2 * std::numbers::pi_v<float> * static_cast<float>(i) / MenhirCount +
           0.21f * std::sin(static_cast<float>(i) * 2.3f);
}
inline Vec3 menhirBase(int i)
{
    return {MenhirRing * std::cos(menhirAngle(i)), 0, MenhirRing * std::sin(menhirAngle(i))};
}
float titleGround(float x, float z);
constexpr Vec3 CrystalCentre{0, 3.4f, 0};
constexpr Vec3 TextPlateCentre{0, 7.5f, 0};

// Cave: a chamber around a water basin.
constexpr Vec3 BasinCentre{4, 0, 0};
constexpr float BasinRadiusX = 9, BasinRadiusZ = 6;
float caveFloor(float x, float z);

// Closing hall: pictures on the back wall and the left wall.
constexpr float HallHalfX = 20, HallHalfZ = 15, HallHeight = 10;
constexpr Vec3 PixelCentre{0, 4.2f, 0};

}  // namespace content::world
