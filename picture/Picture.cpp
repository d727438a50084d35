#include "picture/Picture.h"

#include "engine/ScreenOverlay.h"
#include "gl/Gl.h"
#include "pack/MadeAhead.h"
#include "picture/DecodeAhead.h"
#include "picture/internal/PictureDecoder.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace picture {

namespace {

struct FilterMode {
    GLint minification;
    GLint magnification;
};

// Indexed by [bilinearFiltering][mipMapping].
constexpr FilterMode kFilterModes[2][2] = {
    {{GL_NEAREST, GL_NEAREST}, {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}},
    {{GL_LINEAR, GL_LINEAR}, {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR}},
};

// Turns the decoded blue-green-red pixels into RGBA where they lie; only the
// key colour is transparent (an alpha channel of the file is not used).
void keyToRgba(std::vector<std::uint8_t>& pixels)
{
    for (size_t at = 0; at + 3 < pixels.size(); at += 4) {
        const GLubyte red = pixels[at + 2];
        const GLubyte green = pixels[at + 1];
        const GLubyte blue = pixels[at];
        const bool keyed =
            red == Picture::kColourKey[0] && green == Picture::kColourKey[1] && blue == Picture::kColourKey[2];
        pixels[at] = red;
        pixels[at + 2] = blue;
        pixels[at + 3] = keyed ? 0 : 255;
    }
}

// The entry's picture as keyed RGBA; null with the reason when it does not decode.
std::shared_ptr<const DecodedPicture> decodeKeyed(const pack::PackEntry& entry, std::string& why,
                                                  PictureFormats formats = PictureFormats::Demo)
{
    try {
        auto decoded = std::make_shared<DecodedPicture>();
        if (!decodePicture(entry.data(), entry.size, *decoded, why, formats)) return nullptr;
        keyToRgba(decoded->pixels);
        return decoded;
    } catch (const std::bad_alloc&) {
        why = "not enough memory for the picture";
        return nullptr;
    }
}

// The keyed pictures decodeAhead keeps; scenes that share a picture each
// load it from here.
using DecodedAheadStore = pack::MadeAheadStore<const DecodedPicture>;

DecodedAheadStore& decodedAhead()
{
    static DecodedAheadStore store;
    return store;
}

// OpenGL 1.1 takes only power-of-two texture sides, and the mipmap builder
// scales to powers of two anyway: every filter mode gets the picture scaled
// up to the next power of two, so all modes show the same, complete texture.
GLint textureSide(int side, GLint maxSide)
{
    const auto rounded = std::bit_ceil(static_cast<unsigned>(side));
    return static_cast<GLint>(std::min(rounded, static_cast<unsigned>(maxSide)));
}

// Scaling and upload read and write tightly packed rows whatever pixel-store
// state earlier drawing left behind.
class DefaultPixelStore {
public:
    DefaultPixelStore()
    {
        gl::PushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        gl::PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        gl::PixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        gl::PixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        gl::PixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
        gl::PixelStorei(GL_PACK_ROW_LENGTH, 0);
        gl::PixelStorei(GL_PACK_SKIP_ROWS, 0);
        gl::PixelStorei(GL_PACK_SKIP_PIXELS, 0);
        gl::PixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    }
    ~DefaultPixelStore() { gl::PopClientAttrib(); }
    DefaultPixelStore(const DefaultPixelStore&) = delete;
    DefaultPixelStore& operator=(const DefaultPixelStore&) = delete;
};

}  // namespace

bool Picture::loadFromEntry(const pack::PackEntry* entry, PictureFormats formats)
{
    error_.clear();
    if (entry == nullptr || !entry->present) {
        error_ = "no such entry";
        return false;
    }
    if (slot_ >= 0) {
        error_ = entry->name + ": picture is already loaded";
        return false;
    }
    std::string why;
    std::shared_ptr<const DecodedPicture> decoded = decodedAhead().find(*entry);
    if (!decoded) decoded = decodeKeyed(*entry, why, formats);
    if (!decoded) {
        error_ = entry->name + ": " + why;
        return false;
    }
    bool uploaded = false;
    try {
        uploaded = upload(decoded->width, decoded->height, decoded->pixels);
    } catch (const std::bad_alloc&) {
        error_ = "not enough memory for the texture";
    }
    if (!uploaded) error_ = entry->name + ": " + error_;
    return uploaded;
}

bool Picture::upload(int width, int height, const std::vector<std::uint8_t>& rgba)
{
    const DefaultPixelStore pixelStore;
    GLint maxSide = 0;
    gl::GetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    const GLint textureWidth = textureSide(width, maxSide);
    const GLint textureHeight = textureSide(height, maxSide);
    const GLubyte* pixels = rgba.data();
    std::vector<GLubyte> scaled;
    if (textureWidth != width || textureHeight != height) {
        scaled.resize(static_cast<size_t>(textureWidth) * static_cast<size_t>(textureHeight) * 4);
        if (gl::ScaleImage(GL_RGBA, width, height, GL_UNSIGNED_BYTE, rgba.data(), textureWidth, textureHeight,
                           GL_UNSIGNED_BYTE, scaled.data()) != 0) {
            error_ = "picture cannot be scaled to a texture";
            return false;
        }
        pixels = scaled.data();
    }

    const int slot = engine_.acquireTextureSlot();
    if (slot < 0) {
        error_ = "all texture slots are in use";
        return false;
    }
    const engine::EngineSettings& settings = engine_.settings();
    const FilterMode filter = kFilterModes[settings.bilinearFiltering ? 1 : 0][settings.mipMapping ? 1 : 0];
    gl::BindTexture(GL_TEXTURE_2D, engine_.textureName(slot));
    gl::TexImage2D(GL_TEXTURE_2D, 0, 4, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter.minification);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter.magnification);
    if (settings.mipMapping &&
        gl::Build2DMipmaps(GL_TEXTURE_2D, 4, textureWidth, textureHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels) != 0) {
        engine_.releaseTextureSlot(slot);
        error_ = "mipmaps cannot be built";
        return false;
    }
    width_ = width;
    height_ = height;
    slot_ = slot;
    return true;
}

void Picture::draw(float x, float y, float w, float h, float alpha) const
{
    if (slot_ < 0) return;
    engine::beginScreenOverlay();
    gl::Enable(GL_TEXTURE_2D);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::BindTexture(GL_TEXTURE_2D, textureName());

    // The pixel rows are stored bottom row first, so t = 0 is the bottom edge.
    const float left = x - 1.0f;
    const float right = x - 1.0f + w;
    const float top = 1.0f - y;
    const float bottom = 1.0f - y - h;
    gl::Color4f(1.0f, 1.0f, 1.0f, alpha);
    gl::Begin(GL_QUADS);
    gl::TexCoord2f(0.0f, 1.0f);
    gl::Vertex3f(left, top, 0.0f);
    gl::TexCoord2f(0.0f, 0.0f);
    gl::Vertex3f(left, bottom, 0.0f);
    gl::TexCoord2f(1.0f, 0.0f);
    gl::Vertex3f(right, bottom, 0.0f);
    gl::TexCoord2f(1.0f, 1.0f);
    gl::Vertex3f(right, top, 0.0f);
    gl::End();

    gl::Disable(GL_BLEND);
    engine::endScreenOverlay();
    gl::Disable(GL_TEXTURE_2D);
}

void Picture::destroy()
{
    if (slot_ >= 0) engine_.releaseTextureSlot(slot_);
    slot_ = -1;
}

void decodeAhead(const pack::PackEntry& entry)
{
    if (!entry.present) return;
    std::string ignored;
    try {
        if (auto decoded = decodeKeyed(entry, ignored)) decodedAhead().keep(entry, std::move(decoded));
    } catch (const std::bad_alloc&) {
        // Not kept: the load decodes it again and reports what happens then.
    }
}

void dropDecodedAhead() { decodedAhead().clear(); }

}  // namespace picture
