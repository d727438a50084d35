#include "object/ObjectFileReader.h"

#include "object/ObjectTrace.h"
#include "object/internal/Lwo2Reader.h"

#include <cstdio>

namespace object {

namespace {

constexpr std::uint32_t kForm = chunkId("FORM");
constexpr std::uint32_t kLwo2 = chunkId("LWO2");
constexpr std::uint32_t kSurfaceTag = chunkId("SURF");
constexpr std::size_t kSubChunkHeader = 6;

std::string layerName(const std::string& name, std::int32_t layerNumber)
{
    if (!name.empty()) return name;
    char text[32];
    std::snprintf(text, sizeof text, "Objectlayer %i", int(layerNumber));
    return text;
}

}  // namespace

bool loadObjectFile(const pack::PackEntry& entry, SceneLists& scene) { return Lwo2Reader(entry, scene).read(); }

Lwo2Reader::Lwo2Reader(const pack::PackEntry& entry, SceneLists& scene)
    : entry_(entry), scene_(scene), entryName_(entry.name.substr(0, MeshObject::kMaxFileName))
{
}

bool Lwo2Reader::read()
{
    if (!entry_.data()) return false;
    const std::size_t size = std::min<std::size_t>(entry_.size, entry_.bytes.size());
    ChunkCursor file(entry_.data(), 0, size);
    if (file.id4() != kForm) return false;
    const std::uint32_t formLength = file.u4();
    if (file.id4() != kLwo2 || !file.ok()) return false;

    // The form length counts "LWO2" and every chunk header and body; no pad
    // byte follows a chunk of odd length.
    std::uint64_t count = 4;
    while (count < formLength && file.remaining() >= 8) {
        const std::uint32_t id = file.id4();
        const std::uint32_t length = file.u4();
        readChunk(id, file.take(length));
        count += 8 + std::uint64_t(length);
    }
    finishObject();
    for (auto& clip : clips_) scene_.addImageClip(std::move(clip));
    clips_.clear();
    return true;
}

void Lwo2Reader::readChunk(std::uint32_t id, ChunkCursor chunk)
{
    switch (id) {
    case chunkId("LAYR"): readLayer(chunk); break;
    case chunkId("PNTS"): readPoints(chunk); break;
    case chunkId("POLS"): readPolygons(chunk); break;
    case chunkId("PTAG"): readPolygonTags(chunk); break;
    case chunkId("TAGS"): readTags(chunk); break;
    case chunkId("VMAP"): readVertexMap(chunk); break;
    case chunkId("VMAD"): readPolygonVertexMap(chunk); break;
    case chunkId("SURF"): readSurface(chunk); break;
    case chunkId("CLIP"): readClip(chunk); break;
    case chunkId("ENVL"): readEnvelope(chunk); break;
    default: break;  // BBOX (not stored) and every other chunk: passed over
    }
}

void Lwo2Reader::readLayer(ChunkCursor chunk)
{
    const std::uint16_t number = chunk.u2();
    const std::uint16_t flags = chunk.u2();
    const std::array<float, 3> pivot = chunk.vec12();
    const std::string name = chunk.s0();
    if (chunk.remaining() == 2) chunk.u2();  // parent layer, not kept
    if (!chunk.ok()) return;

    finishObject();
    auto object = std::make_unique<MeshObject>();
    object->layerNumber = std::int32_t(number) + 1;
    object->flags = flags & MeshObject::kHidden;
    object->pivot = pivot;
    object->itemName = layerName(name, object->layerNumber);
    object->fileName = entryName_;
    currentObject_ = scene_.addObject(std::move(object));
    polygonTriangles_.clear();
}

void Lwo2Reader::readPoints(ChunkCursor chunk)
{
    if (!currentObject_) return;
    std::vector<MeshPoint>& points = currentObject_->points;
    const std::size_t count = chunk.remaining() / 12;
    // The array is sized once per layer (triangles point into it); a later
    // PNTS chunk of the same layer overwrites it from the start.
    if (points.empty()) points.resize(count);
    const std::size_t stored = std::min(count, points.size());
    for (std::size_t i = 0; i < stored; ++i) {
        const std::array<float, 3> p = chunk.vec12();
        points[i].position = {p[0], p[1], -p[2]};
    }
}

void Lwo2Reader::readPolygons(ChunkCursor chunk)
{
    if (!currentObject_) return;
    chunk.id4();  // FACE, PTCH, ...: every polygon type is read as faces
    std::vector<MeshTriangle>& triangles = currentObject_->triangles;
    const std::size_t before = triangles.size();
    // A quad takes 10 bytes and gives two triangles.
    triangles.reserve(before + chunk.remaining() / 5);
    std::vector<std::uint32_t> firstTriangles;
    std::vector<std::uint32_t> corners;
    while (chunk.remaining() > 0) {
        const std::uint16_t count = chunk.u2() & 0x3FF;  // the upper six bits are flags
        corners.resize(count);
        for (std::uint32_t& corner : corners) corner = chunk.vx();
        if (!chunk.ok()) {
            // The polygons do not end at the chunk's length: the chunk is dropped.
            triangles.resize(before);
            polygonTriangles_.clear();
            return;
        }
        firstTriangles.push_back(std::uint32_t(triangles.size()));
        addPolygon(corners);
    }
    firstTriangles.push_back(std::uint32_t(triangles.size()));
    polygonTriangles_ = std::move(firstTriangles);
}

void Lwo2Reader::addPolygon(const std::vector<std::uint32_t>& corners)
{
    const std::size_t pointCount = currentObject_->points.size();
    if (corners.size() < 3) return;
    for (std::uint32_t corner : corners) {
        if (corner >= pointCount) return;
    }
    if (corners.size() == 3) {
        addTriangle(corners[0], corners[1], corners[2]);
        return;
    }
    // Larger polygons are triangulated, not dropped: modellers save quads and n-gons, dropping them leaves holes.
    polygonPositions_.clear();
    for (std::uint32_t corner : corners) polygonPositions_.push_back(currentObject_->points[corner].position);
    polygonTriangleCorners_.clear();
    triangulatePolygon(polygonPositions_, polygonTriangleCorners_);
    for (const TriangleCorners& t : polygonTriangleCorners_) addTriangle(corners[t[0]], corners[t[1]], corners[t[2]]);
}

void Lwo2Reader::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // LightWave's clockwise front faces become counter-clockwise ones after
    // the z mirror when the corners are taken as (a, c, b).
    MeshPoint* points = currentObject_->points.data();
    MeshTriangle& triangle = currentObject_->triangles.emplace_back();
    triangle.corners = {&points[a], &points[c], &points[b]};
    triangle.cornerIndices = {std::int32_t(a), std::int32_t(c), std::int32_t(b)};
}

void Lwo2Reader::readPolygonTags(ChunkCursor chunk)
{
    if (!currentObject_) return;
    // Only surface tags assign surfaces; part, smoothing-group and colour
    // tags index the same tag list for other purposes.
    if (chunk.id4() != kSurfaceTag) return;
    ChunkCursor check = chunk;
    while (check.remaining() > 0) {
        check.vx();
        check.u2();
    }
    if (!check.ok()) return;

    std::vector<MeshTriangle>& triangles = currentObject_->triangles;
    const std::size_t polygonCount = polygonTriangles_.empty() ? 0 : polygonTriangles_.size() - 1;
    while (chunk.remaining() > 0) {
        const std::uint32_t polygon = chunk.vx();
        const std::uint16_t tag = chunk.u2();
        if (polygon >= polygonCount || tag >= tagSurfaces_.size()) continue;
        for (std::uint32_t t = polygonTriangles_[polygon]; t < polygonTriangles_[polygon + 1]; ++t) {
            triangles[t].surface = tagSurfaces_[tag];
        }
    }
}

void Lwo2Reader::readTags(ChunkCursor chunk)
{
    while (chunk.remaining() > 0) {
        std::string tag = chunk.s0();
        if (!chunk.ok()) return;
        tagSurfaces_.push_back(scene_.addSurface(std::make_unique<Surface>(std::move(tag))));
    }
}

void Lwo2Reader::readVertexMap(ChunkCursor chunk)
{
    if (!currentObject_) return;
    chunk.id4();  // the map type is not examined; only two-dimensional maps are read
    const std::uint16_t dimension = chunk.u2();
    chunk.s0();
    if (!chunk.ok() || dimension != 2) return;
    std::vector<MeshPoint>& points = currentObject_->points;
    // Every entry must end within the chunk, or none is applied.
    ChunkCursor shape = chunk;
    while (shape.remaining() > 0) {
        shape.vx();
        shape.f4();
        shape.f4();
    }
    if (!shape.ok()) return;
    while (chunk.remaining() > 0) {
        const std::uint32_t index = chunk.vx();
        const float u = chunk.f4();
        const float v = chunk.f4();
        if (index < points.size()) {
            // Held in the normal slot until the layer is finished; the last pair wins.
            points[index].normal[0] = u;
            points[index].normal[1] = v;
        }
    }
}

// VMAD is read on purpose: texture seams need a corner's own UV on one polygon, not the point's shared one.
void Lwo2Reader::readPolygonVertexMap(ChunkCursor chunk)
{
    if (!currentObject_) return;
    chunk.id4();
    const std::uint16_t dimension = chunk.u2();
    chunk.s0();
    if (!chunk.ok() || dimension != 2) return;
    ChunkCursor shape = chunk;
    while (shape.remaining() > 0) {
        shape.vx();
        shape.vx();
        shape.f4();
        shape.f4();
    }
    if (!shape.ok()) return;
    const std::vector<MeshTriangle>& triangles = currentObject_->triangles;
    const std::size_t polygonCount = polygonTriangles_.empty() ? 0 : polygonTriangles_.size() - 1;
    while (chunk.remaining() > 0) {
        const std::uint32_t point = chunk.vx();
        const std::uint32_t polygon = chunk.vx();
        const float u = chunk.f4();
        const float v = chunk.f4();
        if (polygon >= polygonCount) continue;
        for (std::uint32_t t = polygonTriangles_[polygon]; t < polygonTriangles_[polygon + 1]; ++t) {
            for (std::uint32_t k = 0; k < 3; ++k) {
                if (std::uint32_t(triangles[t].cornerIndices[k]) == point) cornerUvs_.push_back({t, k, {u, v}});
            }
        }
    }
}

void Lwo2Reader::readClip(ChunkCursor chunk)
{
    const std::uint32_t index = chunk.u4();
    while (chunk.ok() && chunk.remaining() >= kSubChunkHeader) {
        const std::uint32_t id = chunk.id4();
        ChunkCursor sub = chunk.take(chunk.u2());
        if (id != chunkId("STIL")) continue;  // sequences, references and filters are not used
        std::string path = sub.s0();
        if (sub.ok()) clips_.push_back(std::make_unique<ImageClip>(std::int32_t(index), std::move(path)));
    }
}

void Lwo2Reader::readEnvelope(ChunkCursor chunk)
{
    // Envelopes of an object file are not used; they are only traced.
    if (!objectTrace()) return;
    const std::uint32_t length = std::uint32_t(chunk.remaining());
    const std::uint16_t index = chunk.u2();
    traceObject("ENVL [%d] [%d]\n", int(length), int(index));
    while (chunk.ok() && chunk.remaining() >= kSubChunkHeader) {
        const std::uint32_t id = chunk.id4();
        const std::uint16_t subLength = chunk.u2();
        ChunkCursor sub = chunk.take(subLength);
        traceObject("\t[%s] (%d) ", chunkIdText(id).c_str(), int(subLength));
        switch (id) {
        case chunkId("TYPE"): traceObject("<%04x>\n", unsigned(sub.u2())); break;
        case chunkId("PRE "):
        case chunkId("POST"): traceObject("<%d>\n", int(sub.u2())); break;
        case chunkId("KEY "): {
            const float time = sub.f4();
            const float value = sub.f4();
            traceObject("<%f> <%f>\n", double(time), double(value));
            break;
        }
        case chunkId("SPAN"):
            traceObject("<%s>", chunkIdText(sub.id4()).c_str());
            while (sub.remaining() >= 4) traceObject(" <%f>", double(sub.f4()));
            traceObject("\n");
            break;
        case chunkId("CHAN"): {
            const std::string server = sub.s0();
            const std::uint16_t flags = sub.u2();
            traceObject("<%s> <%d>\n", server.c_str(), int(flags));
            for (int column = 0; sub.remaining() > 0; column = (column + 1) % 8) {
                if (column == 0) traceObject("\t");
                traceObject("<0x%02x> ", unsigned(sub.u1()));
                if (column == 7 || sub.remaining() == 0) traceObject("\n");
            }
            break;
        }
        case chunkId("NAME"): traceObject("<%s>\n", sub.s0().c_str()); break;
        default: traceObject("(%d bytes)\n", int(subLength)); break;
        }
    }
}

void Lwo2Reader::finishObject()
{
    if (!currentObject_) return;
    for (MeshTriangle& triangle : currentObject_->triangles) {
        for (std::size_t k = 0; k < 3; ++k) {
            triangle.uv[k] = {triangle.corners[k]->normal[0], triangle.corners[k]->normal[1]};
        }
    }
    for (const CornerUv& c : cornerUvs_) currentObject_->triangles[c.triangle].uv[c.corner] = c.uv;
    cornerUvs_.clear();
}

}  // namespace object
