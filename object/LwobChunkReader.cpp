// The object reader's chunks of LightWave 5 objects (FORM ... LWOB, and the
// layered LWLO), read by LightWave's rules for the tools: surface names
// (SRFS) in place of tags, polygons with their surface index, layers without
// pivots, and surfaces with 8-bit colours, fixed-point levels and image
// textures that name their picture directly.
#include "object/internal/ObjectReader.h"

#include <algorithm>
#include <string_view>

namespace object {

namespace {

constexpr std::uint32_t kNoTexture = 0;

struct TextureProjection {
    std::string_view name;
    std::uint32_t flag;
};

// The image-map textures of LightWave 5; procedural ones have no picture.
constexpr TextureProjection kImageTextures[] = {
    {"Planar Image Map", projection::kPlanar},          {"Cylindrical Image Map", projection::kCylindrical},
    {"Spherical Image Map", projection::kSpherical},    {"Cubic Image Map", projection::kCubic},
    {"Front Projection Image Map", projection::kFront},
};

std::uint32_t projectionOf(std::string_view name)
{
    for (const TextureProjection& texture : kImageTextures) {
        if (texture.name == name) return texture.flag;
    }
    return kNoTexture;
}

// Surface flags (FLAG) of LightWave 5.
constexpr std::uint16_t kSmoothing = 0x4;
constexpr std::uint16_t kDoubleSided = 0x100;

// Fixed-point levels (DIFF, TRAN, ...) count 256ths.
float level(std::uint16_t value) { return float(value) / 256.0f; }

}  // namespace

void ObjectReader::readLwobChunk(std::uint32_t id, ChunkCursor chunk)
{
    switch (id) {
    case chunkId("LAYR"):
        if (form_ == ObjectForm::Lwlo) readLwobLayer(chunk);
        break;
    case chunkId("PNTS"):
        lwobLayer();
        readPoints(chunk);
        break;
    case chunkId("SRFS"): readTags(chunk); break;
    case chunkId("POLS"): readLwobPolygons(chunk, true); break;
    // Patches are drawn by their cage faces; curves (CRVS) are not drawn.
    case chunkId("PCHS"): readLwobPolygons(chunk, true); break;
    case chunkId("SURF"): readLwobSurface(chunk); break;
    default: break;
    }
}

void ObjectReader::readLwobLayer(ChunkCursor chunk)
{
    const std::uint16_t number = chunk.u2();
    const std::uint16_t flags = chunk.u2();
    const std::string name = chunk.s0();
    if (chunk.ok()) startLayer(number, flags, {0, 0, 0}, name);
}

// An LWOB file has one layer, begun by its first points or polygons.
MeshObject* ObjectReader::lwobLayer()
{
    if (!currentObject_) startLayer(0, 0, {0, 0, 0}, "");
    return currentObject_;
}

void ObjectReader::readLwobPolygons(ChunkCursor chunk, bool faces)
{
    MeshObject& object = *lwobLayer();
    std::vector<MeshTriangle>& triangles = object.triangles;
    const std::size_t before = triangles.size();
    std::vector<std::uint32_t> corners;
    while (chunk.remaining() > 0) {
        corners.resize(chunk.u2());
        for (std::uint32_t& corner : corners) corner = chunk.u2();
        // 1-based surface index; a negative one says detail polygons follow,
        // counted by the next U2, each written like any other polygon.
        auto surface = std::int16_t(chunk.u2());
        if (surface < 0) {
            chunk.u2();
            surface = std::int16_t(-surface);
        }
        if (!chunk.ok()) {
            noteDamage("its polygons do not end at the chunk's length", chunkId("POLS"), chunkStart_);
            triangles.resize(before);
            return;
        }
        if (!faces) continue;
        const std::size_t first = triangles.size();
        addPolygon(corners);
        const auto tag = std::size_t(surface - 1);
        if (surface < 1 || tag >= tagSurfaces_.size()) continue;
        for (std::size_t t = first; t < triangles.size(); ++t) triangles[t].surface = tagSurfaces_[tag];
    }
}

std::int32_t ObjectReader::lwobClip(const std::string& path)
{
    const auto listed =
        std::find_if(clips_.begin(), clips_.end(), [&](const auto& clip) { return clip->path == path; });
    if (listed != clips_.end()) return (*listed)->index;
    const auto index = std::int32_t(clips_.size() + 1);
    clips_.push_back(std::make_unique<ImageClip>(index, path));
    return index;
}

void ObjectReader::readLwobSurface(ChunkCursor chunk)
{
    const std::string name = chunk.s0();
    if (!chunk.ok()) return;
    const auto match = std::find_if(tagSurfaces_.begin(), tagSurfaces_.end(),
                                    [&](const Surface* surface) { return surface->name == name; });
    if (match == tagSurfaces_.end()) return;
    currentSurface_ = *match;
    Surface& surface = *currentSurface_;
    // The diffuse level scales the colour once all are read: LightWave 5
    // writes the fixed-point level and its floating-point refinement (VDIF).
    float diffuse = -1.0f;
    bool colorTexture = false;
    SubChunk next;
    while (framing_.next(chunk, next)) {
        ChunkCursor& sub = next.data;
        switch (next.id) {
        case chunkId("COLR"): {
            const float r = sub.u1(), g = sub.u1(), b = sub.u1();
            if (sub.ok()) surface.color = {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f};
            break;
        }
        case chunkId("FLAG"): {
            const std::uint16_t flags = sub.u2();
            if (!sub.ok()) break;
            surface.smooth = (flags & kSmoothing) != 0;
            if (flags & kDoubleSided) surface.flags |= Surface::kDoubleSided;
            break;
        }
        case chunkId("DIFF"): {
            const float value = level(sub.u2());
            if (sub.ok() && diffuse < 0) diffuse = value;
            break;
        }
        case chunkId("VDIF"): {
            const float value = sub.f4();
            if (sub.ok()) diffuse = value;
            break;
        }
        case chunkId("TRAN"): {
            const float value = level(sub.u2());
            if (sub.ok()) surface.transparency = value;
            break;
        }
        case chunkId("VTRN"): {
            const float value = sub.f4();
            if (sub.ok()) surface.transparency = value;
            break;
        }
        default: readLwobTexture(next.id, sub, colorTexture); break;
        }
    }
    if (diffuse >= 0) {
        for (std::size_t i = 0; i < 3; ++i) surface.color[i] *= diffuse;
    }
}

// A texture begins with its kind (CTEX colour, DTEX diffuse, ...) and the
// sub-chunks after it describe it; only an image map of the colour is used.
void ObjectReader::readLwobTexture(std::uint32_t id, ChunkCursor sub, bool& colorTexture)
{
    Surface& surface = *currentSurface_;
    switch (id) {
    case chunkId("CTEX"): {
        const std::uint32_t flag = projectionOf(sub.s0());
        colorTexture = flag != kNoTexture;
        surface.projectionFlags |= flag;
        break;
    }
    case chunkId("DTEX"):
    case chunkId("STEX"):
    case chunkId("RTEX"):
    case chunkId("TTEX"):
    case chunkId("LTEX"):
    case chunkId("BTEX"): colorTexture = false; break;
    case chunkId("TIMG"): {
        const std::string path = sub.s0();
        if (colorTexture && sub.ok() && !path.empty() && path != "(none)") surface.imageIndex = lwobClip(path);
        break;
    }
    case chunkId("TFLG"): {
        const std::uint16_t flags = sub.u2();
        if (!colorTexture || !sub.ok()) break;
        // Bits 0, 1 and 2 name the projection axis X, Y or Z.
        for (std::uint8_t axis = 0; axis < 3; ++axis) {
            if (flags & (1u << axis)) surface.projectionAxis = axis;
        }
        break;
    }
    case chunkId("TSIZ"):
    case chunkId("TCTR"): {
        const std::array<float, 3> value = sub.vec12();
        if (!colorTexture || !sub.ok()) break;
        (id == chunkId("TSIZ") ? surface.projectionSize : surface.projectionCenter) = value;
        break;
    }
    default: break;
    }
}

}  // namespace object
