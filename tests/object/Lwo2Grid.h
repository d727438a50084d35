// A large LWO2 test object: a grid of quads with a UV map and one surface,
// as the object and scene benchmarks read it.
#pragma once

#include "formats/Lwo2Writer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// columns x rows quads over 40 x 25 units, all tagged with the surface
// "Ground"; height(x, y) is the z of the grid point in column x, row y.
inline std::vector<std::uint8_t> gridObject(std::uint32_t columns, std::uint32_t rows,
                                            const std::function<float(std::uint32_t, std::uint32_t)>& height,
                                            const formats::Lwo2Bytes& surface)
{
    std::vector<std::array<float, 3>> points;
    std::vector<std::pair<std::uint32_t, std::array<float, 2>>> uv;
    for (std::uint32_t y = 0; y <= rows; ++y) {
        for (std::uint32_t x = 0; x <= columns; ++x) {
            const float u = float(x) / float(columns);
            const float v = float(y) / float(rows);
            points.push_back({u * 40, v * 25, height(x, y)});
            uv.push_back({std::uint32_t(points.size() - 1), {u, v}});
        }
    }
    std::vector<formats::Lwo2Writer::Polygon> quads;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> tags;
    for (std::uint32_t y = 0; y < rows; ++y) {
        for (std::uint32_t x = 0; x < columns; ++x) {
            const std::uint32_t a = y * (columns + 1) + x;
            quads.push_back({a, a + columns + 1, a + columns + 2, a + 1});
            tags.push_back({std::uint32_t(tags.size()), 0});
        }
    }
    return formats::Lwo2Writer()
        .tags({"Ground"})
        .layer(0, 0, {0, 0, 0}, "grid")
        .points(points)
        .uvMap("uv", uv)
        .polygons(quads)
        .polygonTags(tags)
        .surface("Ground", surface)
        .file();
}
