/*
 * Serialises an object description into a big-endian tree of tagged chunks. Each chunk reserves
 * its length field, runs a callback for the body, then patches the length in, so nothing has to be
 * measured beforehand. The order is surface names, layers, clips, then surfaces; triangles refer
 * to surfaces by position in the name list, and surfaces refer to clips by index. The outermost
 * length is patched last.
 */
#include "content/Lwo2Writer.h"

#include <algorithm>
#include <stdexcept>

namespace content {
namespace {

// Even-padded zero-terminated string.
void writeS0(ByteWriter& w, const std::string& s)
{
    // With the terminator, "abc" fills 4 bytes and needs no padding, while "Cube" would take 5 and
    // gets a second zero.
    w.text(s);
    w.u8(0);
    if ((s.size() + 1) % 2) w.u8(0);
}

// Variable-length index: the first byte 0xFF tells a reader that four bytes follow instead of two.
// Index 0xFF00 is the first long one, written as FF 00 FF 00. The long form leaves 24 bits for the
// index.
void writeVx(ByteWriter& w, std::uint32_t index)
{
    if (index < 0xFF00) {
        w.u16be(index);
    } else {
        w.u32be(0xFF000000u | index);
    }
}

void writeVec(ByteWriter& w, Vec3 v)
{
    w.f32be(v.x);
    w.f32be(v.y);
    w.f32be(v.z);
}

// A chunk with a 32-bit length (top level) or a sub-chunk with a 16-bit one.
template <typename Body>
void chunk(ByteWriter& w, const char* id, Body body)
{
    w.text(std::string_view(id, 4));
    // The length counts neither the id nor itself. No pad byte is added here, so a body must write
    // an even number of bytes, as the strings and fields in this writer do.
    const size_t at = w.size();
    w.u32be(0);
    body();
    w.patchU32be(at, static_cast<std::uint32_t>(w.size() - at - 4));
}

template <typename Body>
void subChunk(ByteWriter& w, const char* id, Body body)
{
    w.text(std::string_view(id, 4));
    const size_t at = w.size();
    w.u16be(0);
    body();
    const size_t length = w.size() - at - 2;
    // A longer body would wrap in the 16-bit field and make a reader lose its place, so it is
    // refused. Nested sub-chunks count towards their parent's limit too.
    if (length > 0xFFFF) throw std::runtime_error("LWO2 sub-chunk too long");
    w.patchU16be(at, static_cast<unsigned>(length));
}

Vec3 toFile(Vec3 p) { return {p.x, p.y, -p.z}; }

// LAYR comes first because the point, map and polygon chunks after it belong to the latest layer.
void writeLayer(ByteWriter& w, const Layer& layer)
{
    chunk(w, "LAYR", [&] {
        w.u16be(layer.number);
        w.u16be(layer.hidden ? 1 : 0);
        writeVec(w, layer.pivot);
        writeS0(w, layer.name);
    });
    const Mesh& mesh = layer.mesh;
    chunk(w, "PNTS", [&] {
        for (Vec3 p : mesh.points) writeVec(w, toFile(p));
    });
    // An empty mesh has no point to start the bounds from, so it gets no BBOX. The bounds are
    // taken after mirroring, since negating z swaps its minimum and maximum.
    if (!mesh.points.empty()) {
        Vec3 lo = toFile(mesh.points[0]), hi = lo;
        for (Vec3 p : mesh.points) {
            const Vec3 f = toFile(p);
            lo = {std::min(lo.x, f.x), std::min(lo.y, f.y), std::min(lo.z, f.z)};
            hi = {std::max(hi.x, f.x), std::max(hi.y, f.y), std::max(hi.z, f.z)};
        }
        chunk(w, "BBOX", [&] {
            writeVec(w, lo);
            writeVec(w, hi);
        });
    }
    // Needs one uv for each point. The map name must match the one writeImageBlock writes for a Uv
    // projection.
    if (mesh.hasUv) {
        chunk(w, "VMAP", [&] {
            w.text("TXUV");
            w.u16be(2);
            writeS0(w, "UV Texture");
            for (std::uint32_t i = 0; i < mesh.points.size(); ++i) {
                writeVx(w, i);
                w.f32be(mesh.uvs[i].u);
                w.f32be(mesh.uvs[i].v);
            }
        });
    }
    chunk(w, "POLS", [&] {
        w.text("FACE");
        for (const Triangle& t : mesh.triangles) {
            w.u16be(3);
            writeVx(w, t.a);
            writeVx(w, t.c);
            writeVx(w, t.b);
        }
    });
    chunk(w, "PTAG", [&] {
        w.text("SURF");
        // Pairs each triangle's position in POLS with a surface number that counts through TAGS,
        // so reordering the surfaces means renumbering the triangles.
        for (std::uint32_t i = 0; i < mesh.triangles.size(); ++i) {
            writeVx(w, i);
            w.u16be(mesh.triangles[i].surface);
        }
    });
}

void writeImageBlock(ByteWriter& w, const ImageMap& map)
{
    subChunk(w, "BLOK", [&] {
        subChunk(w, "IMAP", [&] {
            writeS0(w, "\x80");
            subChunk(w, "CHAN", [&] { w.text("COLR"); });
            subChunk(w, "OPAC", [&] {
                w.u16be(0);
                w.f32be(1.0f);
                writeVx(w, 0);
            });
            subChunk(w, "ENAB", [&] { w.u16be(1); });
            subChunk(w, "NEGA", [&] { w.u16be(0); });
            subChunk(w, "AXIS", [&] { w.u16be(1); });
        });
        subChunk(w, "TMAP", [&] {
            // The zero index closing these values stands for "no envelope": the value is constant.
            subChunk(w, "CNTR", [&] { writeVec(w, map.centre); writeVx(w, 0); });
            subChunk(w, "SIZE", [&] { writeVec(w, map.size); writeVx(w, 0); });
            subChunk(w, "ROTA", [&] { writeVec(w, map.rotation); writeVx(w, 0); });
            subChunk(w, "FALL", [&] { w.u16be(0); writeVec(w, {}); writeVx(w, 0); });
            subChunk(w, "OREF", [&] { writeS0(w, "(none)"); });
            subChunk(w, "CSYS", [&] { w.u16be(0); });
        });
        subChunk(w, "PROJ", [&] { w.u16be(static_cast<unsigned>(map.projection)); });
        subChunk(w, "AXIS", [&] { w.u16be(static_cast<unsigned>(map.axis)); });
        subChunk(w, "IMAG", [&] { writeVx(w, map.clip); });
        subChunk(w, "WRAP", [&] { w.u16be(1); w.u16be(1); });
        subChunk(w, "WRPW", [&] { w.f32be(1.0f); writeVx(w, 0); });
        subChunk(w, "WRPH", [&] { w.f32be(1.0f); writeVx(w, 0); });
        // A Uv projection takes its coordinates from the layer's map, so it has to name it; the
        // layer's mesh then needs hasUv.
        if (map.projection == Projection::Uv) subChunk(w, "VMAP", [&] { writeS0(w, "UV Texture"); });
        subChunk(w, "AAST", [&] { w.u16be(1); w.f32be(1.0f); });
        subChunk(w, "PIXB", [&] { w.u16be(1); });
    });
}

void writeSurface(ByteWriter& w, const SurfaceSpec& s)
{
    chunk(w, "SURF", [&] {
        writeS0(w, s.name);
        writeS0(w, "");
        subChunk(w, "COLR", [&] { writeVec(w, s.colour); writeVx(w, 0); });
        subChunk(w, "DIFF", [&] { w.f32be(s.diffuse); writeVx(w, 0); });
        subChunk(w, "LUMI", [&] { w.f32be(s.luminosity); writeVx(w, 0); });
        subChunk(w, "SPEC", [&] { w.f32be(s.specular); writeVx(w, 0); });
        if (s.transparency != 0.0f) subChunk(w, "TRAN", [&] { w.f32be(s.transparency); writeVx(w, 0); });
        // The largest angle smoothed across, in radians: about 89.5 degrees.
        if (s.smooth) subChunk(w, "SMAN", [&] { w.f32be(1.5625f); });
        if (s.doubleSided) subChunk(w, "SIDE", [&] { w.u16be(3); });
        if (s.image) writeImageBlock(w, *s.image);
    });
}

} // namespace

Bytes writeLwo2(const ObjectFile& object)
{
    ByteWriter w;
    w.text("FORM");
    w.u32be(0);
    w.text("LWO2");
    chunk(w, "TAGS", [&] {
        for (const SurfaceSpec& s : object.surfaces) writeS0(w, s.name);
    });
    for (const Layer& layer : object.layers) writeLayer(w, layer);
    // The index written here is what ImageMap::clip must hold.
    for (const ImageClipSpec& clip : object.clips) {
        chunk(w, "CLIP", [&] {
            w.u32be(clip.index);
            subChunk(w, "STIL", [&] { writeS0(w, clip.path); });
        });
    }
    for (const SurfaceSpec& s : object.surfaces) writeSurface(w, s);
    // Leaves out the FORM id and the length field, 8 bytes together: a file of 100 bytes stores
    // 92.
    w.patchU32be(4, static_cast<std::uint32_t>(w.size() - 8));
    return w.take();
}

} // namespace content
