/*
 * Loads a water picture, measures the box it is to cover and draws scrolling, blended quads over
 * that box. WaterOverlay::create fills the texture and bounds, setTiming supplies the scroll speed
 * and height, and draw turns these into layers for the requested time. The picture decides whether
 * anything is drawn, so draw returns at once before a successful create or after destroy.
 */
#include "scene/WaterOverlay.h"

#include "engine/Engine.h"
#include "gl/Gl.h"
#include "object/MeshObject.h"
#include "picture/Picture.h"
#include "scene/Scene.h"

#include <algorithm>
#include <memory>

namespace scene {

namespace {

constexpr float kLayerGrey = 0.9f;

}  // namespace

WaterOverlay::WaterOverlay() = default;

WaterOverlay::~WaterOverlay() { destroy(); }

bool WaterOverlay::create(Scene& scene, const pack::PackEntry* pictureEntry, const object::MeshObject* object)
{
    destroy();
    engine_ = scene.engine();
    if (!engine_) return false;
    auto picture = std::make_unique<picture::Picture>(*engine_);
    if (!picture->loadFromEntry(pictureEntry)) return false;
    texture_.picture = std::move(picture);

    // The bounds start inverted so that the first point sets both: a y of 5 gives min(32768, 5) =
    // 5 and max(-32768, 5) = 5.
    boundsMin_ = {kUnscanned, kUnscanned, kUnscanned};
    boundsMax_ = {-kUnscanned, -kUnscanned, -kUnscanned};
    if (!object) return true;
    for (const object::MeshPoint& point : object->points) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            boundsMin_[axis] = std::min(boundsMin_[axis], point.position[axis]);
            boundsMax_[axis] = std::max(boundsMax_[axis], point.position[axis]);
        }
    }
    return true;
}

void WaterOverlay::setTiming(float endFrame, float repeats, float height)
{
    endFrame_ = endFrame;
    repeats_ = repeats;
    height_ = height;
}

void WaterOverlay::draw(float time)
{
    if (!texture_.picture) return;
    // With end frame 200, 4 repeats and time 50 the offset is one texture width. A box bottom of
    // -2 and a height of 0.5 put the lowest layer at -2.5 and the highest at -1.5.
    const auto quads = layers(scrollOffset(endFrame_, repeats_, time), boundsMin_[1] + height_ - 1.0f);

    // World coordinates, seen through the camera projection the scene left.
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    // A sphere-mapped surface drawn before leaves texture generation on,
    // which would replace the layers' own scrolling coordinates.
    const bool generateS = gl::IsEnabled(GL_TEXTURE_GEN_S), generateT = gl::IsEnabled(GL_TEXTURE_GEN_T);
    gl::Disable(GL_TEXTURE_GEN_S);
    gl::Disable(GL_TEXTURE_GEN_T);
    gl::Disable(GL_CULL_FACE);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::Enable(GL_TEXTURE_2D);
    gl::BindTexture(GL_TEXTURE_2D, texture_.picture->textureName());
    gl::Disable(GL_LIGHTING);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);

    // The corners must keep the order of WaterLayer::texCoords, or the texture would be twisted
    // across the quad.
    const float x[4] = {boundsMin_[0], boundsMin_[0], boundsMax_[0], boundsMax_[0]};
    const float z[4] = {boundsMax_[2], boundsMin_[2], boundsMin_[2], boundsMax_[2]};
    gl::Begin(GL_QUADS);
    for (const WaterLayer& quad : quads) {
        gl::Color4f(kLayerGrey, kLayerGrey, kLayerGrey, quad.alpha);
        for (std::size_t c = 0; c < 4; ++c) {
            gl::TexCoord2f(quad.texCoords[c][0], quad.texCoords[c][1]);
            gl::Vertex3f(x[c], quad.y, z[c]);
        }
    }
    gl::End();

    gl::Disable(GL_BLEND);
    gl::Disable(GL_TEXTURE_2D);
    gl::Enable(GL_LIGHTING);
    if (generateS) gl::Enable(GL_TEXTURE_GEN_S);
    if (generateT) gl::Enable(GL_TEXTURE_GEN_T);
}

void WaterOverlay::destroy() { texture_.release(); }

}  // namespace scene
