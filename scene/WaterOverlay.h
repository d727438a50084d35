// The cave's water: four stacked translucent quads over one object item's
// bounding box, textured with a scrolling water picture (owned) and blended
// additively. Created, timed, drawn and destroyed by the cave part.
#pragma once

#include "engine/Engine.h"
#include "object/ImageClip.h"
#include "object/MeshObject.h"
#include "pack/PackEntry.h"

#include <array>
#include <cstddef>

namespace scene {

class Scene;
// One water layer as drawn: its height, its opacity and the texture
// coordinates of its corners (min x max z, min x min z, max x min z,
// max x max z).
struct WaterLayer {
    float y;
    float alpha;
    std::array<std::array<float, 2>, 4> texCoords;
};

class WaterOverlay {
public:
    static constexpr std::size_t kLayerCount = 4;
    static constexpr float kUnscanned = 32768.0f;

    WaterOverlay();
    ~WaterOverlay();
    WaterOverlay(const WaterOverlay&) = delete;
    WaterOverlay& operator=(const WaterOverlay&) = delete;

    // Loads the water picture for the scene's engine and takes the bounding
    // box of the object's own points (its world matrix is not applied). A
    // null object or one without points leaves the bounds at +-32768. True
    // only when the picture loaded; without it the bounds are not taken.
    bool create(Scene& scene, const pack::PackEntry* pictureEntry, const object::MeshObject* object);
    // The scene time at which the texture has scrolled `repeats` widths, and
    // how far above the bounding box's bottom (minus one) the lowest layer lies.
    void setTiming(float endFrame, float repeats, float height);
    // Draws the layers in world coordinates through the projection the scene
    // left loaded, with texture generation off; leaves lighting on, and
    // blending, 2D texturing and face culling off, texture generation as it
    // found it. Draws nothing without a picture.
    void draw(float time);
    // Gives the picture's texture slot back and deletes the picture.
    void destroy();

    const object::ImageClip& texture() const { return texture_; }
    const std::array<float, 3>& boundsMin() const { return boundsMin_; }
    const std::array<float, 3>& boundsMax() const { return boundsMax_; }
    float endFrame() const { return endFrame_; }
    float repeats() const { return repeats_; }
    float height() const { return height_; }

    // Texture widths scrolled at `time`; 0 for an end frame of 0, which would
    // otherwise put NaN coordinates on screen.
    static constexpr float scrollOffset(float endFrame, float repeats, float time)
    {
        return endFrame == 0.0f ? 0.0f : (1.0f / endFrame) * time * repeats;
    }

    // The four layers in drawing order for scroll offset `s`, the lowest at
    // `lowestY`; mirrored layers scroll the other way.
    static constexpr std::array<WaterLayer, kLayerCount> layers(float s, float lowestY)
    {
        struct Step {
            float rise, alpha, offset;
            bool mirrored;
        };
        constexpr Step steps[kLayerCount] = {
            {0.0f, 0.3f, 0.0f, false}, {0.5f, 0.4f, -0.5f, true}, {0.75f, 0.6f, 0.5f, false}, {1.0f, 0.3f, 2.0f, true}};
        constexpr float corners[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        std::array<WaterLayer, kLayerCount> out{};
        for (std::size_t i = 0; i < kLayerCount; ++i) {
            const float o = s + steps[i].offset;
            const float start = steps[i].mirrored ? -o : o;
            out[i].y = lowestY + steps[i].rise;
            out[i].alpha = steps[i].alpha;
            for (std::size_t c = 0; c < 4; ++c) out[i].texCoords[c] = {start + corners[c][0], start + corners[c][1]};
        }
        return out;
    }

private:
    object::ImageClip texture_;
    std::array<float, 3> boundsMin_{kUnscanned, kUnscanned, kUnscanned};
    std::array<float, 3> boundsMax_{-kUnscanned, -kUnscanned, -kUnscanned};
    float height_ = 0.0f;
    float endFrame_ = 0.0f;
    float repeats_ = 0.0f;
    engine::Engine* engine_ = nullptr;
};

}  // namespace scene
