// LightWave object (LWO2) files: the object file description the generator
// builds and its writer. Called by the object generator.
#pragma once

#include "content/Bytes.h"
#include "content/Geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace content {

enum class Projection { Planar = 0, Cylindrical = 1, Spherical = 2, Cubic = 3, Front = 4, Uv = 5 };
enum class Axis { X = 0, Y = 1, Z = 2 };

// The image block of a surface: which clip, and how it is laid on the mesh.
struct ImageMap {
    std::uint32_t clip = 0;
    Projection projection = Projection::Uv;
    Axis axis = Axis::Y;
    Vec3 centre;
    Vec3 size{1, 1, 1};
    Vec3 rotation; // heading, pitch, bank in radians
};

struct SurfaceSpec {
    std::string name;
    Vec3 colour{0.8f, 0.8f, 0.8f};
    float diffuse = 1.0f;
    float specular = 0.0f;
    float luminosity = 0.0f;
    float transparency = 0.0f;
    bool smooth = true;
    bool doubleSided = false;
    std::optional<ImageMap> image;
};

struct Layer {
    std::string name; // empty: the reader names it by its number
    std::uint16_t number = 0;
    bool hidden = false;
    Vec3 pivot;
    Mesh mesh;
};

struct ImageClipSpec {
    std::uint32_t index = 0;
    std::string path;
};

struct ObjectFile {
    std::vector<SurfaceSpec> surfaces;
    std::vector<Layer> layers;
    std::vector<ImageClipSpec> clips;
};

// Points are written with z negated and triangles with their last two corners
// swapped, so a counter-clockwise OpenGL front face becomes LightWave's
// clockwise front face (the reader undoes both).
Bytes writeLwo2(const ObjectFile& object);

} // namespace content
