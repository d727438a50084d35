// Helpers shared by the object tests: pack entries made from bytes, and the
// checks the real-file tests make of what a walk of a file's chunks counts.
#pragma once

#include "object/ObjectFileReader.h"
#include "pack/PackEntry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

inline pack::PackEntry makeEntry(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    return pack::PackEntry::holding(name, bytes);
}

inline bool loadBytes(object::SceneLists& lists, const std::vector<std::uint8_t>& bytes,
                      const std::string& name = "test.lwo")
{
    return object::loadObjectFile(makeEntry(name, bytes), lists);
}

// The big-endian number of `bytes` bytes at `at` in `b`.
inline std::uint32_t be(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | b[at + std::size_t(i)];
    return value;
}

// The points and triangles one layer holds, as a walk of its chunks counts them.
struct LayerCount {
    std::uint32_t points = 0;
    std::uint32_t triangles = 0;
};

// One loaded object per counted layer, each with that layer's points and
// triangles; every triangle has a surface and its corners are its own points.
inline void expectLayers(const object::SceneLists& lists, const std::vector<LayerCount>& layers)
{
    ASSERT_EQ(std::size_t(lists.objectCount()), layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const object::MeshObject& object = *lists.objects()[i];
        EXPECT_EQ(object.pointCount(), layers[i].points) << "layer " << i;
        EXPECT_EQ(object.triangleCount(), layers[i].triangles) << "layer " << i;
        for (const object::MeshTriangle& t : object.triangles) {
            EXPECT_NE(t.surface, nullptr);  // every polygon of the real files has a surface
            for (int k = 0; k < 3; ++k) EXPECT_EQ(t.corners[k], &object.points[std::size_t(t.cornerIndices[k])]);
        }
    }
}

// Lengths to cut a chunked file at: every one in its first 512 bytes, every
// `step`-th after, and all from 12 before to 24 after each top-level chunk.
inline std::set<std::size_t> truncationCuts(const std::vector<std::uint8_t>& bytes, std::size_t step)
{
    std::set<std::size_t> cuts;
    for (std::size_t n = 0; n < bytes.size(); n += n < 512 ? 1 : step) cuts.insert(n);
    for (std::size_t at = 12; at + 8 <= bytes.size(); at += 8 + be(bytes, at + 4, 4)) {
        for (std::size_t n = at > 12 ? at - 12 : 0; n < std::min(bytes.size(), at + 24); ++n) cuts.insert(n);
    }
    return cuts;
}

// An entry of the first `n` bytes with no zero padding after them, so that
// under ASan any read past its end is caught.
inline pack::PackEntry cutEntry(const std::vector<std::uint8_t>& bytes, std::size_t n)
{
    pack::PackEntry entry;
    entry.name = "cut.lwo";
    entry.bytes.assign(bytes.begin(), bytes.begin() + long(n));
    entry.size = std::uint32_t(n);
    entry.present = true;
    return entry;
}
