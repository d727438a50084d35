// The water overlay without OpenGL: the scroll offset, the four layers'
// heights, opacities and corner texture coordinates, and an overlay whose
// picture does not load.
#include "scene/WaterOverlay.h"

#include "engine/Engine.h"
#include "pack/PackEntry.h"
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Corners = std::array<std::array<float, 2>, 4>;

// Corners in drawing order for a plain layer starting at `o` and a mirrored
// one (which runs from -o).
Corners plain(float o) { return {{{o, o + 1}, {o, o}, {o + 1, o}, {o + 1, o + 1}}}; }
// Same corner order as plain, and equal to plain(-o): the picture is not flipped, only its scroll
// direction reverses as o grows.
Corners mirrored(float o) { return {{{-o, 1 - o}, {-o, -o}, {1 - o, -o}, {1 - o, 1 - o}}}; }

TEST(WaterOverlay, LayersScrollInAlternateDirectionsAboveTheBoundingBox)
{
    // Frame 300 of 1500 is a fifth of the way, and a fifth of 5 is 1.
    const float s = scene::WaterOverlay::scrollOffset(1500.0f, 5.0f, 300.0f);
    // The layers below are computed from an exact 1.0f instead of s, so rounding here cannot upset
    // their tighter EXPECT_FLOAT_EQ checks.
    EXPECT_NEAR(s, 1.0f, 1e-6f);
    // Height 4 over a bounding box whose bottom is at y = -2.
    const auto layers = scene::WaterOverlay::layers(1.0f, -2.0f + 4.0f - 1.0f);
    struct Expected {
        float y, alpha;
        Corners texCoords;
    };
    // The base height is -2 + 4 - 1 = 1, and the layers sit 0, 0.5, 0.75 and 1 above it.
    const Expected expected[] = {{1.0f, 0.3f, plain(1.0f)},
                                 {1.5f, 0.4f, mirrored(0.5f)},
                                 {1.75f, 0.6f, plain(1.5f)},
                                 {2.0f, 0.3f, mirrored(3.0f)}};
    for (std::size_t i = 0; i < layers.size(); ++i) {
        // Names the layer in a failure, since the messages below give only the corner.
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(layers[i].y, expected[i].y);
        EXPECT_FLOAT_EQ(layers[i].alpha, expected[i].alpha);
        for (std::size_t c = 0; c < 4; ++c) {
            EXPECT_FLOAT_EQ(layers[i].texCoords[c][0], expected[i].texCoords[c][0]) << "corner " << c;
            EXPECT_FLOAT_EQ(layers[i].texCoords[c][1], expected[i].texCoords[c][1]) << "corner " << c;
        }
    }
    // Quad 2 runs from -0.5 to 0.5, quad 4 from -3 to -2.
    EXPECT_FLOAT_EQ(layers[1].texCoords[1][0], -0.5f);
    // Corner 0 holds the upper end of the second coordinate: 1 - 3 = -2.
    EXPECT_FLOAT_EQ(layers[3].texCoords[0][1], -2.0f);
}

TEST(WaterOverlay, ScrollOffsetGrowsWithTimeAndStaysFiniteWithoutAnEndFrame)
{
    EXPECT_FLOAT_EQ(scene::WaterOverlay::scrollOffset(1500.0f, 5.0f, 0.0f), 0.0f);
    EXPECT_NEAR(scene::WaterOverlay::scrollOffset(1500.0f, 5.0f, 1500.0f), 5.0f, 1e-5f);
    // 50 / 200 * 2 = 0.5, half a texture width.
    EXPECT_NEAR(scene::WaterOverlay::scrollOffset(200.0f, 2.0f, 50.0f), 0.5f, 1e-6f);
    // An end frame of zero must give exactly 0, because an infinity or NaN would spread into every
    // texture coordinate.
    EXPECT_EQ(scene::WaterOverlay::scrollOffset(0.0f, 5.0f, 300.0f), 0.0f);
    for (const scene::WaterLayer& layer :
         scene::WaterOverlay::layers(scene::WaterOverlay::scrollOffset(0.0f, 5.0f, 300.0f), 0.0f))
        for (const auto& corner : layer.texCoords) EXPECT_TRUE(std::isfinite(corner[0]) && std::isfinite(corner[1]));
}

TEST(WaterOverlay, StartsEmptyAndFailsWithoutADecodablePicture)
{
    engine::Engine engine;
    scene::Scene scene(&engine);
    scene::WaterOverlay overlay;
    EXPECT_EQ(overlay.texture().index, -1);
    EXPECT_TRUE(overlay.texture().path.empty());
    EXPECT_EQ(overlay.texture().picture, nullptr);
    // The empty box is inverted, minimum above maximum, so the first point within that range
    // replaces both bounds.
    EXPECT_EQ(overlay.boundsMin(), (std::array<float, 3>{32768.0f, 32768.0f, 32768.0f}));
    EXPECT_EQ(overlay.boundsMax(), (std::array<float, 3>{-32768.0f, -32768.0f, -32768.0f}));

    // The missing entry is what fails here; a null object alone is accepted and leaves the box
    // inverted.
    EXPECT_FALSE(overlay.create(scene, nullptr, nullptr));
    const pack::PackEntry text =
        pack::PackEntry::holding("water.txt", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    EXPECT_FALSE(overlay.create(scene, &text, nullptr));
    EXPECT_EQ(overlay.texture().picture, nullptr);

    scene::Scene withoutEngine(nullptr);
    EXPECT_FALSE(overlay.create(withoutEngine, &text, nullptr));
}

}  // namespace
