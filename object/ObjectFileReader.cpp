#include "object/ObjectFileReader.h"

#include "object/ObjectTrace.h"
#include "object/internal/ObjectReader.h"

#include <cstdio>
#include <cstring>

namespace object {

namespace {

constexpr std::uint32_t kForm = chunkId("FORM");
constexpr std::uint32_t kSurfaceTag = chunkId("SURF");
constexpr std::uint32_t kTextureUv = chunkId("TXUV");

std::string layerName(const std::string& name, std::int32_t layerNumber)
{
    if (!name.empty()) return name;
    char text[32];
    std::snprintf(text, sizeof text, "Objectlayer %i", int(layerNumber));
    return text;
}

std::size_t entrySize(const pack::PackEntry& entry) { return std::min<std::size_t>(entry.size, entry.bytes.size()); }

struct KnownForm {
    std::uint32_t type;
    ObjectForm form;
    const char* words;
};

// Forms people take for LightWave objects, and what each is.
constexpr KnownForm kKnownForms[] = {
    {chunkId("LWO2"), ObjectForm::Lwo2, "an LWO2 object (LightWave 6 to 2015)"},
    {chunkId("LWO3"), ObjectForm::Lwo3, "an LWO3 object (LightWave 2015 and later)"},
    {chunkId("LWOB"), ObjectForm::Lwob, "an LWOB object (LightWave 5)"},
    {chunkId("LWLO"), ObjectForm::Lwlo, "an LWLO layered object (LightWave 5)"},
    {chunkId("LXOB"), ObjectForm::OtherForm, "a modo object (FORM ... LXOB), not a LightWave object"},
    {chunkId("ILBM"), ObjectForm::OtherForm, "an IFF picture (FORM ... ILBM), not a LightWave object"},
    {chunkId("AIFF"), ObjectForm::OtherForm, "an AIFF sound (FORM ... AIFF), not a LightWave object"},
};

}  // namespace

ObjectForm objectFormOf(const pack::PackEntry& entry)
{
    if (!entry.data()) return ObjectForm::NotIff;
    ChunkCursor file(entry.data(), 0, entrySize(entry));
    if (file.id4() != kForm) return ObjectForm::NotIff;
    file.u4();
    const std::uint32_t type = file.id4();
    if (!file.ok()) return ObjectForm::NotIff;
    for (const KnownForm& known : kKnownForms) {
        if (known.type == type) return known.form;
    }
    return ObjectForm::OtherForm;
}

std::string describeObjectForm(const pack::PackEntry& entry)
{
    const std::size_t size = entry.data() ? entrySize(entry) : 0;
    const bool iff = size >= 4 && std::memcmp(entry.data(), "FORM", 4) == 0;
    if (!iff) return "not an object file (no IFF FORM header)";
    if (size < 12) return "an IFF file cut short before its form type";
    ChunkCursor file(entry.data(), 8, 12);
    const std::uint32_t type = file.id4();
    for (const KnownForm& known : kKnownForms) {
        if (known.type == type) return known.words;
    }
    return "an IFF file of form " + chunkIdText(type) + ", not a LightWave object";
}

bool loadObjectFile(const pack::PackEntry& entry, SceneLists& scene, ObjectRules rules, std::string* damage)
{
    ObjectReader reader(entry, scene, rules);
    const bool read = reader.read();
    if (damage) *damage = reader.damage();
    return read;
}

ObjectReader::ObjectReader(const pack::PackEntry& entry, SceneLists& scene, ObjectRules rules)
    : entry_(entry), scene_(scene), rules_(rules), entryName_(entry.name.substr(0, MeshObject::kMaxFileName))
{
}

bool ObjectReader::read()
{
    form_ = objectFormOf(entry_);
    const bool lightWave = rules_ == ObjectRules::LightWave;
    const bool accepted =
        form_ == ObjectForm::Lwo2 || (lightWave && form_ != ObjectForm::OtherForm && form_ != ObjectForm::NotIff);
    if (!accepted) return false;
    framing_ = ChunkFraming(form_ == ObjectForm::Lwo3, lightWave);
    const std::size_t size = entrySize(entry_);
    ChunkCursor file(entry_.data(), 0, size);
    file.id4();
    const std::uint32_t formLength = file.u4();
    file.id4();

    // The form length counts the form type and every chunk header and body
    // (and, by LightWave's rules, the pad byte after an odd length).
    std::uint64_t count = 4;
    while (count < formLength && file.remaining() >= 8) {
        chunkStart_ = file.position();
        const std::uint32_t id = file.id4();
        const std::uint32_t length = file.u4();
        const ChunkCursor chunk = framing_.takeChunk(file, length);
        if (!chunk.ok()) noteDamage("runs past the end of the file", id, chunkStart_);
        if (form_ == ObjectForm::Lwob || form_ == ObjectForm::Lwlo)
            readLwobChunk(id, chunk);
        else if (id == kForm && framing_.wideSubChunks())
            readFormChunk(chunk);
        else
            readChunk(id, chunk);
        count += 8 + std::uint64_t(length) + (lightWave ? length % 2 : 0);
    }
    if (count < formLength && damage_.empty()) {
        damage_ = "the file ends at byte " + std::to_string(size) + ", before the " +
                  std::to_string(std::uint64_t(formLength) + 8) + " bytes its header gives";
    }
    finishObject();
    applySurfaceUvMaps();
    for (auto& clip : clips_) scene_.addImageClip(std::move(clip));
    clips_.clear();
    return true;
}

void ObjectReader::noteDamage(const char* what, std::uint32_t id, std::size_t at)
{
    if (!damage_.empty()) return;
    damage_ = "chunk " + chunkIdText(id) + " at byte " + std::to_string(at) + ": " + what;
}

// LWO3 keeps surfaces, clips and envelopes in nested forms.
void ObjectReader::readFormChunk(ChunkCursor chunk)
{
    switch (chunk.id4()) {
    case chunkId("SURF"): readSurface(chunk); break;
    case chunkId("CLIP"): readClip(chunk); break;
    case chunkId("ENVL"): readEnvelope(chunk); break;
    default: break;
    }
}

bool ObjectReader::faceType(std::uint32_t type) const
{
    if (rules_ == ObjectRules::Demo) return true;
    return type == chunkId("FACE") || type == chunkId("PTCH") || type == chunkId("SUBD");
}

bool ObjectReader::uvMapType(std::uint32_t type) const { return rules_ == ObjectRules::Demo || type == kTextureUv; }

void ObjectReader::readChunk(std::uint32_t id, ChunkCursor chunk)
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

void ObjectReader::readLayer(ChunkCursor chunk)
{
    const std::uint16_t number = chunk.u2();
    const std::uint16_t flags = chunk.u2();
    const std::array<float, 3> pivot = chunk.vec12();
    const std::string name = chunk.s0();
    if (chunk.remaining() == 2) chunk.u2();  // parent layer, not kept
    if (!chunk.ok()) return;

    startLayer(number, flags, pivot, name);
}

void ObjectReader::startLayer(std::uint16_t number, std::uint16_t flags, const std::array<float, 3>& pivot,
                              const std::string& name)
{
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

void ObjectReader::readPoints(ChunkCursor chunk)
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

void ObjectReader::readPolygons(ChunkCursor chunk)
{
    if (!currentObject_) return;
    // FACE, PTCH, ...: the demo reads every polygon type as faces.
    const bool faces = faceType(chunk.id4());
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
            noteDamage("its polygons do not end at the chunk's length", chunkId("POLS"), chunkStart_);
            triangles.resize(before);
            polygonTriangles_.clear();
            return;
        }
        firstTriangles.push_back(std::uint32_t(triangles.size()));
        if (faces) addPolygon(corners);
    }
    firstTriangles.push_back(std::uint32_t(triangles.size()));
    polygonTriangles_ = std::move(firstTriangles);
}

void ObjectReader::addPolygon(const std::vector<std::uint32_t>& corners)
{
    const std::size_t pointCount = currentObject_->points.size();
    if (corners.size() < 3) return;
    for (std::uint32_t corner : corners) {
        if (corner >= pointCount) {
            noteDamage("a polygon names a point its layer does not have", chunkId("POLS"), chunkStart_);
            return;
        }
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

void ObjectReader::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    // LightWave's clockwise front faces become counter-clockwise ones after
    // the z mirror when the corners are taken as (a, c, b).
    MeshPoint* points = currentObject_->points.data();
    MeshTriangle& triangle = currentObject_->triangles.emplace_back();
    triangle.corners = {&points[a], &points[c], &points[b]};
    triangle.cornerIndices = {std::int32_t(a), std::int32_t(c), std::int32_t(b)};
}

void ObjectReader::readPolygonTags(ChunkCursor chunk)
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
    if (!check.ok()) {
        noteDamage("its entries do not end at the chunk's length", chunkId("PTAG"), chunkStart_);
        return;
    }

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

void ObjectReader::readTags(ChunkCursor chunk)
{
    while (chunk.remaining() > 0) {
        std::string tag = chunk.s0();
        if (!chunk.ok()) return;
        tagSurfaces_.push_back(scene_.addSurface(std::make_unique<Surface>(std::move(tag))));
    }
}

void ObjectReader::readVertexMap(ChunkCursor chunk)
{
    if (!currentObject_) return;
    // The demo takes every two-dimensional map for texture coordinates;
    // LightWave only texture (TXUV) maps.
    const std::uint32_t type = chunk.id4();
    const std::uint16_t dimension = chunk.u2();
    const std::string name = chunk.s0();
    if (!chunk.ok() || dimension != 2 || !uvMapType(type)) return;
    std::vector<MeshPoint>& points = currentObject_->points;
    // Every entry must end within the chunk, or none is applied.
    ChunkCursor shape = chunk;
    while (shape.remaining() > 0) {
        shape.vx();
        shape.f4();
        shape.f4();
    }
    if (!shape.ok()) {
        noteDamage("its entries do not end at the chunk's length", chunkId("VMAP"), chunkStart_);
        return;
    }
    while (chunk.remaining() > 0) {
        const std::uint32_t index = chunk.vx();
        const float u = chunk.f4();
        const float v = chunk.f4();
        if (index < points.size()) {
            // Held in the normal slot until the layer is finished; the last pair wins.
            points[index].normal[0] = u;
            points[index].normal[1] = v;
            if (rules_ == ObjectRules::LightWave) namedUvMap(name)->points.push_back({index, {u, v}});
        }
    }
}

// VMAD is read on purpose: texture seams need a corner's own UV on one polygon, not the point's shared one.
void ObjectReader::readPolygonVertexMap(ChunkCursor chunk)
{
    if (!currentObject_) return;
    const std::uint32_t type = chunk.id4();
    const std::uint16_t dimension = chunk.u2();
    const std::string name = chunk.s0();
    if (!chunk.ok() || dimension != 2 || !uvMapType(type)) return;
    ChunkCursor shape = chunk;
    while (shape.remaining() > 0) {
        shape.vx();
        shape.vx();
        shape.f4();
        shape.f4();
    }
    if (!shape.ok()) {
        noteDamage("its entries do not end at the chunk's length", chunkId("VMAD"), chunkStart_);
        return;
    }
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
                if (std::uint32_t(triangles[t].cornerIndices[k]) != point) continue;
                cornerUvs_.push_back({t, k, {u, v}});
                if (rules_ == ObjectRules::LightWave) namedUvMap(name)->corners.push_back({t, k, {u, v}});
            }
        }
    }
}

void ObjectReader::readClip(ChunkCursor chunk)
{
    ChunkCursor store = chunk;
    const std::uint32_t index = framing_.openingFields(chunk, store).u4();
    SubChunk sub;
    while (chunk.ok() && framing_.next(chunk, sub)) {
        if (sub.id != chunkId("STIL")) continue;  // sequences, references and filters are not used
        ChunkCursor pathStore = sub.data;
        ChunkCursor& fields = framing_.openingFields(sub.data, pathStore);
        std::string path = fields.s0();
        if (fields.ok()) clips_.push_back(std::make_unique<ImageClip>(std::int32_t(index), std::move(path)));
    }
}

void ObjectReader::readEnvelope(ChunkCursor chunk)
{
    // Envelopes of an object file are not used; they are only traced.
    if (!objectTrace()) return;
    const std::uint32_t length = std::uint32_t(chunk.remaining());
    ChunkCursor store = chunk;
    const std::uint16_t index = framing_.openingFields(chunk, store).u2();
    traceObject("ENVL [%d] [%d]\n", int(length), int(index));
    SubChunk next;
    while (chunk.ok() && framing_.next(chunk, next)) {
        const std::uint32_t id = next.id;
        const int subLength = int(next.length);
        ChunkCursor& sub = next.data;
        traceObject("\t[%s] (%d) ", chunkIdText(id).c_str(), subLength);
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
        default: traceObject("(%d bytes)\n", subLength); break;
        }
    }
}

void ObjectReader::finishObject()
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

ObjectReader::NamedUvMap* ObjectReader::namedUvMap(const std::string& name)
{
    for (NamedUvMap& map : namedUvMaps_) {
        if (map.object == currentObject_ && map.name == name) return &map;
    }
    return &namedUvMaps_.emplace_back(NamedUvMap{currentObject_, name, {}, {}});
}

// Each surface that names a map takes, on its triangles, that map's
// coordinates in place of the last map's: (0, 0) where the map lists no
// point, and its own per-polygon corners where it has them.
void ObjectReader::applySurfaceUvMaps()
{
    for (const auto& [surface, name] : surfaceUvMaps_) {
        for (const NamedUvMap& map : namedUvMaps_) {
            if (map.name != name) continue;
            std::vector<MeshTriangle>& triangles = map.object->triangles;
            std::vector<std::array<float, 2>> uv(map.object->points.size());
            for (const auto& [index, value] : map.points) uv[index] = value;
            for (MeshTriangle& triangle : triangles) {
                if (triangle.surface != surface) continue;
                for (std::size_t k = 0; k < 3; ++k) triangle.uv[k] = uv[std::size_t(triangle.cornerIndices[k])];
            }
            for (const CornerUv& c : map.corners) {
                if (c.triangle < triangles.size() && triangles[c.triangle].surface == surface)
                    triangles[c.triangle].uv[c.corner] = c.uv;
            }
        }
    }
}

}  // namespace object
