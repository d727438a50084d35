// Whole LWO2 object files from a description: surfaces with their image
// blocks, layers of points, polygons and a UV map, and still image clips.
// Called by the content generator; built on formats/Lwo2Writer.h.
#pragma once

#include "formats/Bytes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace formats {

using Lwo2Vector = std::array<float, 3>;

enum class Projection { Planar = 0, Cylindrical = 1, Spherical = 2, Cubic = 3, Front = 4, Uv = 5 };
enum class Axis { X = 0, Y = 1, Z = 2 };

// The image block of a surface: which clip, and how it is laid on the mesh.
struct ImageMap {
    std::uint32_t clip = 0;
    Projection projection = Projection::Uv;
    Axis axis = Axis::Y;
    Lwo2Vector centre{};
    Lwo2Vector size{1, 1, 1};
    Lwo2Vector rotation{};  // heading, pitch, bank in radians
};

struct SurfaceSpec {
    std::string name;
    Lwo2Vector colour{0.8f, 0.8f, 0.8f};
    float diffuse = 1.0f;
    float specular = 0.0f;
    float luminosity = 0.0f;
    float transparency = 0.0f;
    bool smooth = true;
    bool doubleSided = false;
    std::optional<ImageMap> image;
};

struct ImageClipSpec {
    std::uint32_t index = 0;
    std::string path;
};

// One layer in the file's own coordinates and winding (LightWave's: left-handed,
// clockwise front faces).
struct Lwo2Layer {
    std::string name;  // empty: the reader names it by its number
    std::uint16_t number = 0;
    bool hidden = false;
    Lwo2Vector pivot{};
    std::vector<Lwo2Vector> points;
    std::vector<std::array<float, 2>> uvs;  // one per point, or empty for no UV map
    std::vector<std::vector<std::uint32_t>> polygons;
    std::vector<std::uint16_t> polygonSurfaces;  // index into the surface list, one per polygon
};

struct Lwo2Object {
    std::vector<SurfaceSpec> surfaces;
    std::vector<Lwo2Layer> layers;
    std::vector<ImageClipSpec> clips;
};

// The UV map every layer's texture coordinates are stored under and UV image
// blocks name.
inline constexpr const char* Lwo2UvMapName = "UV Texture";

// The file's bytes; empty, with the reason in `error`, when a field does not
// fit the format.
Bytes writeLwo2(const Lwo2Object& object, std::string& error);

}  // namespace formats
