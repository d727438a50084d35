// Mesh builders for the object generator: height fields, displaced spheres,
// boxes, tubes and flat panels, all with outward counter-clockwise faces.
#pragma once

#include "content/Geometry.h"

#include <functional>

namespace content {

// A height field over x in [x0, x1] and z in [z0, z1], facing up. Quads
// whose centre `keep` rejects are left out. Texture coordinates run 0..1.
Mesh heightField(float x0, float z0, float x1, float z1, int cellsX, int cellsZ,
                 const std::function<float(float, float)>& height,
                 const std::function<bool(float, float)>& keep = nullptr);

// A closed sphere-like mesh: each point is shape(direction) for directions
// on a sphere of `rings` latitude bands and `segments` longitudes, with one
// point at each pole and no seam.
Mesh blob(int rings, int segments, const std::function<Vec3(Vec3)>& shape);

// A sphere-like mesh with a duplicated seam column so its texture
// coordinates (u around, v from top to bottom) run without a jump.
Mesh texturedBlob(int rings, int segments, const std::function<Vec3(Vec3)>& shape, float uRepeat, float vRepeat);

// An axis-aligned box with separate points per face (flat faces).
Mesh box(Vec3 lo, Vec3 hi);

// A panel in the plane through `centre` spanned by `right` and `up` (half
// extents), facing along right x up, with texture coordinates 0..1.
Mesh panel(Vec3 centre, Vec3 right, Vec3 up);

// An open tube along y from y0 to y1 with radius(t, angle), t 0..1, and an
// optional cap at each end.
Mesh tube(float y0, float y1, int rings, int segments, const std::function<float(float, float)>& radius, bool capBottom,
          bool capTop);

// Turns every triangle so that its front faces away from `centre`.
void orientOutward(Mesh& mesh, Vec3 centre);

}  // namespace content
