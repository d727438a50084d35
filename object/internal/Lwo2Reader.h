// The LWO2 reader behind loadObjectFile: walks the file's chunks and fills
// the scene's lists layer by layer. Its state lives for one call; the surface
// chunk's part is in SurfaceChunkReader.cpp.
#pragma once

#include "object/SceneLists.h"
#include "object/internal/ChunkCursor.h"
#include "object/internal/Triangulate.h"
#include "pack/PackEntry.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace object {

class Lwo2Reader {
public:
    Lwo2Reader(const pack::PackEntry& entry, SceneLists& scene);
    bool read();

private:
    void readChunk(std::uint32_t id, ChunkCursor chunk);
    void readLayer(ChunkCursor chunk);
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

    // The surface chunk and its nested parts (SurfaceChunkReader.cpp).
    void readSurface(ChunkCursor chunk);
    void readSurfaceAttribute(std::uint32_t id, ChunkCursor sub);
    void readImageBlock(ChunkCursor block);
    void readTextureMap(ChunkCursor map);

    const pack::PackEntry& entry_;
    SceneLists& scene_;
    std::string entryName_;
    MeshObject* currentObject_ = nullptr;
    Surface* currentSurface_ = nullptr;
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
};

}  // namespace object
