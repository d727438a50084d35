// The object reader's SURF chunk: the surface's colour, transparency,
// smoothing and sidedness, and its image blocks' clip and projection.
#include "object/ObjectTrace.h"
#include "object/internal/ObjectReader.h"

#include <algorithm>

namespace object {

namespace {

// PROJ modes 0..5: planar, cylindrical, spherical, cubic, front, UV.
constexpr std::array<std::uint32_t, 6> kProjectionBits = {
    projection::kPlanar, projection::kCylindrical, projection::kSpherical,
    projection::kCubic,  projection::kFront,       projection::kUv,
};

// Leaves the line open: the caller must follow with a write that ends in a newline.
void traceHeader(std::uint32_t id, std::size_t length)
{
    traceObject("\t[%s] (%d) ", chunkIdText(id).c_str(), int(length));
}

// Ends at a zero byte, the end of the sub-chunk or kMaxText characters, whichever comes first, so
// text without a terminator is still shown.
std::string commentText(ChunkCursor sub)
{
    std::string text;
    while (sub.remaining() > 0 && text.size() < ChunkCursor::kMaxText) {
        const char c = char(sub.u1());
        if (c == '\0') break;
        text.push_back(c);
    }
    return text;
}

// The length decides which fields are present. Two bytes hold the flags alone; eight hold flags
// (2), size (4) and a short envelope index (2); anything longer also has a colour and its envelope
// index.
void traceLine(ChunkCursor sub, std::size_t length)
{
    const int flags = sub.u2();
    if (length <= 2) {
        traceObject("<%d>\n", flags);
        return;
    }
    const float size = sub.f4();
    const int sizeEnvelope = int(sub.vx());
    if (length <= 8) {
        traceObject("<%d> <%f> <%d>\n", flags, double(size), sizeEnvelope);
        return;
    }
    const std::array<float, 3> color = sub.vec12();
    const int colorEnvelope = int(sub.vx());
    traceObject("<%d> <%f> <%d> <%f,%f,%f> <%d>\n", flags, double(size), sizeEnvelope, double(color[0]),
                double(color[1]), double(color[2]), colorEnvelope);
}

}  // namespace

void ObjectReader::readSurface(ChunkCursor chunk)
{
    ChunkCursor store = chunk;
    ChunkCursor& names = framing_.openingFields(chunk, store);
    const std::string name = names.s0();
    names.s0();  // source surface, not used
    if (!names.ok()) return;
    const auto match = std::find_if(tagSurfaces_.begin(), tagSurfaces_.end(),
                                    [&](const Surface* surface) { return surface->name == name; });
    // A surface naming no tag string of the file is passed over.
    if (match == tagSurfaces_.end()) return;
    currentSurface_ = *match;
    surfaceColourRead_ = false;
    // Trailing bytes too few for a sub-chunk header are skipped.
    SubChunk sub;
    while (framing_.next(chunk, sub)) readSurfaceAttribute(sub.id, sub.data);
}

void ObjectReader::readSurfaceAttribute(std::uint32_t id, ChunkCursor sub)
{
    Surface& surface = *currentSurface_;
    const std::size_t length = sub.remaining();
    switch (id) {
    case chunkId("COLR"):
    case chunkId("LCOL"): {
        const std::array<float, 3> c = sub.vec12();
        if (!sub.ok()) break;
        surface.color = {c[0], c[1], c[2], 1.0f};
        surfaceColourRead_ = true;
        break;
    }
    case chunkId("NODS"): {
        // LightWave 2015 and later keep the colour in the surface's node
        // graph; a COLR of the same surface still wins.
        std::array<float, 3> c{};
        if (framing_.wideSubChunks() && !surfaceColourRead_ && findNodeColour(sub, 0, c))
            surface.color = {c[0], c[1], c[2], 1.0f};
        break;
    }
    case chunkId("DIFF"): {
        const float level = sub.f4();
        if (!sub.ok()) break;
        for (std::size_t i = 0; i < 3; ++i) surface.color[i] *= level;
        break;
    }
    case chunkId("TRAN"): {
        const float value = sub.f4();
        if (sub.ok()) surface.transparency = value;
        break;
    }
    case chunkId("SMAN"):
        sub.f4();  // the smoothing angle is not used: any SMAN turns smoothing on
        if (sub.ok()) surface.smooth = true;
        break;
    case chunkId("SIDE"):
        sub.u2();  // any value makes the surface double-sided
        if (sub.ok()) surface.flags |= Surface::kDoubleSided;
        break;
    case chunkId("BLOK"): readImageBlock(sub); break;
    case chunkId("ALPH"): {
        traceHeader(id, length);
        const int mode = sub.u2();
        traceObject("<%d> <%f>\n", mode, double(sub.f4()));
        break;
    }
    case chunkId("AVAL"):
        traceHeader(id, length);
        traceObject("<%f>\n", double(sub.f4()));
        break;
    case chunkId("CMNT"):
        traceHeader(id, length);
        traceObject("<%s>\n", commentText(sub).c_str());
        break;
    case chunkId("GLOW"): {
        traceHeader(id, length);
        const int type = sub.u2();
        const float intensity = sub.f4();
        const int intensityEnvelope = int(sub.vx());
        const float size = sub.f4();
        const int sizeEnvelope = int(sub.vx());
        traceObject("<%d> <%f> <%d> <%f> <%d>\n", type, double(intensity), intensityEnvelope, double(size),
                    sizeEnvelope);
        break;
    }
    case chunkId("LINE"):
        traceHeader(id, length);
        traceLine(sub, length);
        break;
    case chunkId("RIMG"):
    case chunkId("TIMG"):
        traceHeader(id, length);
        traceObject("<%d>\n", int(sub.vx()));
        break;
    // Read and not used, or not used by this renderer at all.
    case chunkId("SPEC"):
    case chunkId("LUMI"):
    case chunkId("REFL"):
    case chunkId("GLOS"):
    case chunkId("BUMP"):
    case chunkId("ADTR"):
    case chunkId("CLRF"):
    case chunkId("CLRH"):
    case chunkId("GVAL"):
    case chunkId("LSIZ"):
    case chunkId("RFOP"):
    case chunkId("RIND"):
    case chunkId("RSAN"):
    case chunkId("SHRP"):
    case chunkId("TRNL"):
    case chunkId("TROP"): break;
    default:
        traceHeader(id, length);
        traceObject("(%d bytes)\n", int(length));
        break;
    }
}

// The first "Color" entry of a node's attributes in the graph, which is the
// material node's base colour: a three-vector parameter of doubles, held as
// FORM VALU { "vparam3", FORM VALU { count 3, three F8 } }.
bool ObjectReader::findNodeColour(ChunkCursor container, int depth, std::array<float, 3>& colour) const
{
    // Real graphs nest about eight forms deep.
    constexpr int kMaxDepth = 24;
    if (depth > kMaxDepth) return false;
    SubChunk sub;
    while (framing_.next(container, sub)) {
        if (!sub.form) continue;
        if (sub.id == chunkId("ENTR") ? entryColour(sub.data, colour) : findNodeColour(sub.data, depth + 1, colour))
            return true;
    }
    return false;
}

bool ObjectReader::entryColour(ChunkCursor entry, std::array<float, 3>& colour) const
{
    bool named = false;
    SubChunk sub;
    while (framing_.next(entry, sub)) {
        if (sub.id == chunkId("NAME")) named = sub.data.s0() == "Color";
        if (!named || !sub.form || sub.id != chunkId("VALU")) continue;
        ChunkCursor store = sub.data;
        if (framing_.openingFields(sub.data, store).s0() != "vparam3") return false;
        SubChunk value;
        if (!framing_.next(sub.data, value) || !value.form || value.id != chunkId("VALU")) return false;
        ChunkCursor& numbers = framing_.openingFields(value.data, store);
        if (numbers.u4() != 3) return false;
        for (float& c : colour) c = float(numbers.f8());
        return numbers.ok();
    }
    return false;
}

void ObjectReader::readImageBlock(ChunkCursor block)
{
    // Several blocks accumulate: later values overwrite, projection bits add up.
    Surface& surface = *currentSurface_;
    SubChunk next;
    while (framing_.next(block, next)) {
        ChunkCursor& sub = next.data;
        switch (next.id) {
        case chunkId("TMAP"): readTextureMap(sub); break;
        case chunkId("PROJ"): {
            const std::uint16_t mode = sub.u2();
            if (sub.ok() && mode < kProjectionBits.size()) surface.projectionFlags |= kProjectionBits[mode];
            break;
        }
        case chunkId("AXIS"): {
            const std::uint16_t axis = sub.u2();
            if (sub.ok()) surface.projectionAxis = std::uint8_t(axis & 0xFF);
            break;
        }
        case chunkId("IMAG"): {
            const std::uint32_t clip = sub.vx();
            if (sub.ok()) surface.imageIndex = std::int32_t(clip);
            break;
        }
        case chunkId("VMAP"): {
            // The UV map the block's image is laid on: the demo takes the
            // last map of the file whatever the surface names.
            const std::string name = sub.s0();
            const bool named = std::any_of(surfaceUvMaps_.begin(), surfaceUvMaps_.end(),
                                           [&](const auto& entry) { return entry.first == currentSurface_; });
            if (rules_ == ObjectRules::LightWave && sub.ok() && !named)
                surfaceUvMaps_.push_back({currentSurface_, name});
            break;
        }
        // Block headers (IMAP, PROC, GRAD, SHDR) hold nothing this renderer
        // uses; WRAP, WRPW, WRPH, AAST, PIXB and the rest are passed over.
        default: break;
        }
    }
}

void ObjectReader::readTextureMap(ChunkCursor map)
{
    Surface& surface = *currentSurface_;
    SubChunk next;
    while (framing_.next(map, next)) {
        const std::uint32_t id = next.id;
        const std::size_t length = next.length;
        ChunkCursor& sub = next.data;
        switch (id) {
        case chunkId("CNTR"):
        case chunkId("SIZE"):
        case chunkId("ROTA"): {
            // Stored as read, without the z mirror that points receive.
            const std::array<float, 3> value = sub.vec12();
            if (!sub.ok()) break;
            if (id == chunkId("CNTR")) surface.projectionCenter = value;
            if (id == chunkId("SIZE")) surface.projectionSize = value;
            if (id == chunkId("ROTA")) surface.projectionRotation = value;
            break;
        }
        case chunkId("FALL"):
        case chunkId("OREF"): break;
        case chunkId("CSYS"):
            traceHeader(id, length);
            traceObject("<%d>\n", int(sub.u2()));
            break;
        default:
            traceHeader(id, length);
            traceObject("(%d bytes)\n", int(length));
            break;
        }
    }
}

}  // namespace object
