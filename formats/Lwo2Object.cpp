#include "formats/Lwo2Object.h"

#include "formats/Lwo2Writer.h"

#include <algorithm>

namespace formats {
namespace {

// Sub-chunk lengths are 16 bits; a still clip's path is the only field whose
// size the caller chooses.
constexpr std::size_t MaxClipPath = 0xFFFF - 2;

void writeLayer(Lwo2Writer& w, const Lwo2Layer& layer)
{
    w.layer(layer.number, layer.hidden ? 1 : 0, layer.pivot, layer.name);
    w.points(layer.points);
    if (!layer.points.empty()) {
        Lwo2Vector lo = layer.points[0], hi = lo;
        for (const Lwo2Vector& p : layer.points) {
            for (int i = 0; i < 3; ++i) {
                lo[i] = std::min(lo[i], p[i]);
                hi[i] = std::max(hi[i], p[i]);
            }
        }
        w.boundingBox(lo, hi);
    }
    if (!layer.uvs.empty()) {
        std::vector<std::pair<std::uint32_t, std::array<float, 2>>> uv;
        for (std::uint32_t i = 0; i < layer.uvs.size(); ++i) uv.push_back({i, layer.uvs[i]});
        w.uvMap(Lwo2UvMapName, uv);
    }
    w.polygons(layer.polygons);
    std::vector<std::pair<std::uint32_t, std::uint16_t>> tags;
    for (std::uint32_t i = 0; i < layer.polygonSurfaces.size(); ++i) tags.push_back({i, layer.polygonSurfaces[i]});
    w.polygonTags(tags);
}

// A value sub-chunk's envelope index: 0, no envelope.
Lwo2Bytes valueNoEnvelope(float value) { return Lwo2Bytes().f4(value).vx(0); }
Lwo2Bytes vectorNoEnvelope(const Lwo2Vector& v) { return Lwo2Bytes().vec12(v).vx(0); }

Lwo2Bytes imageBlock(const ImageMap& map)
{
    Lwo2Bytes imap;
    imap.s0("\x80")
        .sub("CHAN", Lwo2Bytes().id4("COLR"))
        .sub("OPAC", Lwo2Bytes().u2(0).f4(1.0f).vx(0))
        .sub("ENAB", Lwo2Bytes().u2(1))
        .sub("NEGA", Lwo2Bytes().u2(0))
        .sub("AXIS", Lwo2Bytes().u2(1));
    Lwo2Bytes tmap;
    tmap.sub("CNTR", vectorNoEnvelope(map.centre))
        .sub("SIZE", vectorNoEnvelope(map.size))
        .sub("ROTA", vectorNoEnvelope(map.rotation))
        .sub("FALL", Lwo2Bytes().u2(0).vec12(0, 0, 0).vx(0))
        .sub("OREF", Lwo2Bytes().s0("(none)"))
        .sub("CSYS", Lwo2Bytes().u2(0));
    Lwo2Bytes block;
    block.sub("IMAP", imap)
        .sub("TMAP", tmap)
        .sub("PROJ", Lwo2Bytes().u2(static_cast<std::uint16_t>(map.projection)))
        .sub("AXIS", Lwo2Bytes().u2(static_cast<std::uint16_t>(map.axis)))
        .sub("IMAG", Lwo2Bytes().vx(map.clip))
        .sub("WRAP", Lwo2Bytes().u2(1).u2(1))
        .sub("WRPW", valueNoEnvelope(1.0f))
        .sub("WRPH", valueNoEnvelope(1.0f));
    if (map.projection == Projection::Uv) block.sub("VMAP", Lwo2Bytes().s0(Lwo2UvMapName));
    block.sub("AAST", Lwo2Bytes().u2(1).f4(1.0f)).sub("PIXB", Lwo2Bytes().u2(1));
    return Lwo2Bytes().sub("BLOK", block);
}

Lwo2Bytes surfaceChunks(const SurfaceSpec& s)
{
    Lwo2Bytes data;
    data.sub("COLR", vectorNoEnvelope(s.colour))
        .sub("DIFF", valueNoEnvelope(s.diffuse))
        .sub("LUMI", valueNoEnvelope(s.luminosity))
        .sub("SPEC", valueNoEnvelope(s.specular));
    if (s.transparency != 0.0f) data.sub("TRAN", valueNoEnvelope(s.transparency));
    if (s.smooth) data.sub("SMAN", Lwo2Bytes().f4(1.5625f));
    if (s.doubleSided) data.sub("SIDE", Lwo2Bytes().u2(3));
    if (s.image) data.append(imageBlock(*s.image));
    return data;
}

}  // namespace

Bytes writeLwo2(const Lwo2Object& object, std::string& error)
{
    Lwo2Writer w;
    std::vector<std::string> names;
    for (const SurfaceSpec& s : object.surfaces) names.push_back(s.name);
    w.tags(names);
    for (const Lwo2Layer& layer : object.layers) writeLayer(w, layer);
    for (const ImageClipSpec& clip : object.clips) {
        if (clip.path.size() > MaxClipPath) {
            error = "image clip path longer than an LWO2 sub-chunk holds";
            return {};
        }
        w.stillClip(clip.index, clip.path);
    }
    for (const SurfaceSpec& s : object.surfaces) w.surface(s.name, surfaceChunks(s));
    return w.file();
}

}  // namespace formats
