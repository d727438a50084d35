// The attributes of one tag string of an object file: colour, transparency,
// smoothing, sidedness and its image block's clip and projection. Created by
// the object reader, filled by its surface reader, owned by a scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>

namespace object {

struct ImageClip;
namespace projection {
constexpr std::uint32_t kPlanar = 0x10;
constexpr std::uint32_t kCylindrical = 0x20;
constexpr std::uint32_t kSpherical = 0x40;
constexpr std::uint32_t kCubic = 0x80;
constexpr std::uint32_t kFront = 0x100;
constexpr std::uint32_t kUv = 0x200;
}  // namespace projection

struct Surface {
    static constexpr std::uint32_t kDoubleSided = 1;

    explicit Surface(std::string surfaceName = {}) : name(std::move(surfaceName)) {}

    bool doubleSided() const { return (flags & kDoubleSided) != 0; }
    void release();
    // Puts GL into the state this surface's triangles are drawn with:
    // texture (sphere-mapped for names beginning with "Stein"), diffuse
    // colour, culling by sidedness, additive blending when transparent.
    // Outside glBegin/glEnd; recorded when called while a list is compiled.
    void applyState() const;

    // What a triangle that no tag covers is drawn with: opaque light grey
    // (LightWave's default surface colour 200, 200, 200), single-sided, flat,
    // untextured.
    static const Surface& fallback();

    std::uint32_t flags = 0;
    std::int32_t imageIndex = -1;
    std::string name;
    ImageClip* clip = nullptr;  // not owned; bound by the scene
    std::array<float, 4> color{};
    float transparency = 0.0f;
    bool smooth = false;
    std::uint8_t projectionAxis = 2;            // 0 X, 1 Y, 2 Z
    std::array<float, 3> projectionRotation{};  // heading, pitch, bank in radians
    std::array<float, 3> projectionCenter{};
    std::array<float, 3> projectionSize{};
    std::uint32_t projectionFlags = 0;
};

}  // namespace object
