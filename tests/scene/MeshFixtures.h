// Meshes built by hand for the preparation and drawing tests: points in GL
// coordinates and triangles given by point indices in drawing order.
#pragma once

#include "object/MeshObject.h"
#include "object/Surface.h"

#include <array>
#include <memory>
#include <vector>

namespace fixtures {

inline std::unique_ptr<object::MeshObject> makeMesh(const std::vector<std::array<float, 3>>& positions,
                                                    const std::vector<std::array<int, 3>>& triangles,
                                                    object::Surface* surface = nullptr)
{
    auto mesh = std::make_unique<object::MeshObject>();
    for (const auto& position : positions) mesh->points.push_back({position, {}});
    for (const auto& corners : triangles) {
        object::MeshTriangle triangle;
        for (int k = 0; k < 3; ++k) {
            triangle.cornerIndices[k] = corners[k];
            triangle.corners[k] = &mesh->points[std::size_t(corners[k])];
        }
        triangle.surface = surface;
        mesh->triangles.push_back(triangle);
    }
    return mesh;
}

// A counter-clockwise square in the plane z, from (-half, -half) to
// (half, half), corners 0 (-,-), 1 (+,-), 2 (+,+), 3 (-,+).
inline std::unique_ptr<object::MeshObject> makeSquare(float half, float z, object::Surface* surface = nullptr)
{
    return makeMesh({{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}}, {{0, 1, 2}, {0, 2, 3}},
                    surface);
}

}  // namespace fixtures
