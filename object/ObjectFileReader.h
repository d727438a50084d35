// Reads one LightWave object file held in a pack entry into a scene's lists:
// one MeshObject per layer, one Surface per tag string (per surface name in
// LWOB), one ImageClip per still image. Called by the scene parser once per
// object file and scene, and by the tools. The reader's state lives for one
// call.
#pragma once

#include "object/SceneLists.h"
#include "object/internal/ChunkCursor.h"
#include "object/internal/ChunkFraming.h"
#include "object/internal/Triangulate.h"
#include "pack/PackEntry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace object {

// The rules a file is read by, chosen by the caller.
// Demo: the demo's own reading of its content: LWO2 only, no pad byte after a
// chunk of odd length, every polygon type read as faces and every
// two-dimensional vertex map as texture coordinates.
// LightWave: as LightWave reads the files people have (the tools): LWO2,
// LWO3 (LightWave 2015 and later) and LWOB/LWLO (LightWave 5); IFF's pad
// byte after odd lengths; only face and patch polygons become triangles
// (curves, bones and metaballs are not drawn); only texture (TXUV) maps give
// texture coordinates.
enum class ObjectRules { Demo, LightWave };

// What a file's first twelve bytes say it is.
enum class ObjectForm { Lwo2, Lwo3, Lwob, Lwlo, OtherForm, NotIff };
ObjectForm objectFormOf(const pack::PackEntry& entry);
// The same in words, for messages: "an LWO3 object (LightWave 2015 and
// later)", "a modo object (FORM ... LXOB), not a LightWave object", ...
std::string describeObjectForm(const pack::PackEntry& entry);

// False when the entry is absent or its form is not one the rules read (the
// demo's: "FORM" ... "LWO2"); nothing is added then. True otherwise, whatever
// the chunks hold: chunks that break the format's order or bounds are passed
// over by their length, and when `damage` is given it receives the first such
// fault found (empty when there is none).
bool loadObjectFile(const pack::PackEntry& entry, SceneLists& scene, ObjectRules rules = ObjectRules::Demo,
                    std::string* damage = nullptr);

class ObjectFileReader {
public:
    ObjectFileReader(const pack::PackEntry& entry, SceneLists& scene, ObjectRules rules);
    bool read();
    // The first fault found in the chunks, with its place; empty when none.
    const std::string& damage() const { return damage_; }

private:
    void noteDamage(const char* what, std::uint32_t id, std::size_t at);
    void readChunk(std::uint32_t id, ChunkCursor chunk);
    void readFormChunk(ChunkCursor chunk);
    void readLayer(ChunkCursor chunk);
    void startLayer(std::uint16_t number, std::uint16_t flags, const std::array<float, 3>& pivot,
                    const std::string& name);
    void readPoints(ChunkCursor chunk);
    void readPolygons(ChunkCursor chunk);
    void addPolygon(const std::vector<std::uint32_t>& corners);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    void readPolygonTags(ChunkCursor chunk);
    void readTags(ChunkCursor chunk);
    void readVertexMap(ChunkCursor chunk);
    void readPolygonVertexMap(ChunkCursor chunk);
    void readClip(ChunkCursor chunk);
    void readEnvelope(ChunkCursor chunk);
    void finishObject();
    bool faceType(std::uint32_t type) const;
    bool uvMapType(std::uint32_t type) const;

    // LightWave 5's chunks (LwobChunkReader.cpp).
    void readLwobChunk(std::uint32_t id, ChunkCursor chunk);
    void readLwobLayer(ChunkCursor chunk);
    void readLwobPolygons(ChunkCursor chunk, bool faces);
    void readSurfaceNames(ChunkCursor chunk);
    void readLwobSurface(ChunkCursor chunk);
    void readLwobTexture(std::uint32_t id, ChunkCursor sub, bool& colorTexture);
    MeshObject* lwobLayer();
    std::int32_t lwobClip(const std::string& path);

    // The surface chunk and its nested parts (SurfaceChunkReader.cpp).
    void readSurface(ChunkCursor chunk);
    void readSurfaceAttribute(std::uint32_t id, ChunkCursor sub);
    void readImageBlock(ChunkCursor block);
    void readTextureMap(ChunkCursor map);
    bool findNodeColour(ChunkCursor container, int depth, std::array<float, 3>& colour) const;
    bool entryColour(ChunkCursor entry, std::array<float, 3>& colour) const;

    const pack::PackEntry& entry_;
    SceneLists& scene_;
    const ObjectRules rules_;
    ObjectForm form_ = ObjectForm::NotIff;
    ChunkFraming framing_{false, false};
    std::string entryName_;
    std::string damage_;
    std::size_t chunkStart_ = 0;  // file offset of the top-level chunk being read, for damage messages
    MeshObject* currentObject_ = nullptr;
    Surface* currentSurface_ = nullptr;
    bool surfaceColourRead_ = false;     // a COLR or LCOL of the current SURF chunk
    std::vector<Surface*> tagSurfaces_;  // one per tag string, in file order; names are the tags
    std::vector<std::unique_ptr<ImageClip>> clips_;
    // First triangle of each polygon of the layer's latest POLS chunk, plus
    // the end: polygon tags index polygons, which may hold several triangles.
    std::vector<std::uint32_t> polygonTriangles_;
    std::vector<Corner3> polygonPositions_;
    std::vector<TriangleCorners> polygonTriangleCorners_;
    // Texture coordinates that hold for one polygon's corner only (texture
    // seams), applied over the per-point ones when the layer is finished.
    struct CornerUv {
        std::uint32_t triangle;
        std::uint32_t corner;
        std::array<float, 2> uv;
    };
    std::vector<CornerUv> cornerUvs_;
    // By LightWave's rules a surface's image block names the UV map its
    // triangles take. The surfaces follow the layers in the file, so each
    // layer's texture maps are kept by name and applied at the end.
    struct NamedUvMap {
        MeshObject* object;
        std::string name;
        std::vector<std::pair<std::uint32_t, std::array<float, 2>>> points;
        std::vector<CornerUv> corners;
    };
    NamedUvMap* namedUvMap(const std::string& name);
    void applySurfaceUvMaps();
    std::vector<NamedUvMap> namedUvMaps_;
    std::vector<std::pair<const Surface*, std::string>> surfaceUvMaps_;
};

}  // namespace object
