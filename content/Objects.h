// The LightWave objects of the content set, by entry name, as the generator
// builds them (OpenGL meshes) and in the file's conventions; called by the
// content set.
#pragma once

#include "content/Geometry.h"
#include "formats/Lwo2Object.h"

#include <string>
#include <vector>

namespace content {

struct Layer {
    std::string name;  // empty: the reader names it by its number
    std::uint16_t number = 0;
    bool hidden = false;
    Vec3 pivot;
    Mesh mesh;
};

struct ObjectFile {
    std::vector<formats::SurfaceSpec> surfaces;
    std::vector<Layer> layers;
    std::vector<formats::ImageClipSpec> clips;
};

ObjectFile makeObject(const std::string& name);

// Points get z negated and triangles their last two corners swapped, so a
// counter-clockwise OpenGL front face becomes LightWave's clockwise front
// face (the reader undoes both).
formats::Lwo2Object toLwo2(const ObjectFile& object);

}  // namespace content
