// The reader behind loadObjectFile: walks an object file's chunks by the
// caller's rules and fills the scene's lists layer by layer. Its state lives
// for one call; the surface chunks are read in SurfaceChunkReader.cpp and
// LightWave 5's chunks in LwobChunkReader.cpp.
#pragma once

#include "object/ObjectFileReader.h"
#include "object/SceneLists.h"
#include "object/internal/ChunkCursor.h"
#include "object/internal/ChunkFraming.h"
#include "object/internal/Triangulate.h"
#include "pack/PackEntry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace object {

class ObjectReader {
public:
    ObjectReader(const pack::PackEntry& entry, SceneLists& scene, ObjectRules rules);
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
