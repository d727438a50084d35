// Splits one polygon of an object file into triangles: a fan for a convex
// polygon, ear clipping for a concave one, with a budget of work per corner
// so that loading time stays linear in the input. Used by the object reader.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace object {

using Corner3 = std::array<float, 3>;
using TriangleCorners = std::array<std::uint32_t, 3>;

// Point tests ear clipping may spend per corner of a polygon. Once they are
// spent (long outlines that are concave almost everywhere, self-intersecting
// ones) the corners still left are split as a fan.
inline constexpr std::size_t kEarClippingTestsPerCorner = 64;

// Appends n - 2 triangles for a polygon of n >= 3 corners, as positions
// 0..n-1 within the polygon, each triangle following the polygon's own
// winding. Non-planar, degenerate and self-intersecting polygons still get
// n - 2 triangles. Returns the point tests ear clipping spent: at most
// kEarClippingTestsPerCorner * n.
std::size_t triangulatePolygon(std::span<const Corner3> corners, std::vector<TriangleCorners>& out);

}  // namespace object
