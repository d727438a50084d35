// A texture made from a picture entry of the pack: decoded, made transparent
// where it has the colour key, and uploaded into one of the engine's texture
// slots. Owned by image clips, the water overlay and the title logo; render
// thread only. The slot is given back by destroy(), not by the destructor.
#pragma once

#include "engine/Engine.h"
#include "pack/PackEntry.h"
#include "picture/PictureFormats.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace picture {

class Picture {
public:
    // Pixels of exactly this colour become fully transparent.
    static constexpr std::array<std::uint8_t, 3> kColourKey = {255, 128, 0};

    explicit Picture(engine::Engine& engine) : engine_(engine) {}
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    // Decodes, keys and uploads the entry. False for a null or absent entry,
    // an unsupported format, a decoder failure or no free texture slot;
    // error() then says why.
    bool loadFromEntry(const pack::PackEntry* entry, PictureFormats formats = PictureFormats::Demo);

    // A quad in screen units where the viewport is 2 x 2 with (0, 0) at its
    // top-left corner and y downward; (x, y) is the quad's top-left corner.
    void draw(float x, float y, float w, float h, float alpha) const;

    // Gives the texture slot back (the texture name stays with the engine).
    void destroy();

    int width() const { return width_; }
    int height() const { return height_; }
    // The engine texture slot, or -1 while nothing is uploaded.
    int slot() const { return slot_; }
    // The texture to bind, or 0 while nothing is uploaded.
    GLuint textureName() const { return slot_ >= 0 ? engine_.textureName(slot_) : 0; }
    const std::string& error() const { return error_; }

private:
    // Keyed RGBA pixels, bottom row first.
    bool upload(int width, int height, const std::vector<std::uint8_t>& rgba);

    engine::Engine& engine_;
    int width_ = 0;
    int height_ = 0;
    int slot_ = -1;
    std::string error_;
};

}  // namespace picture
