// One layer of an object file, which is also a scene's object item: its
// points and triangles (owned), its name, and the motion fields the scene
// fills. Created by the object reader or the scene parser; owned by a scene.
#pragma once

#include "gl/Gl.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace scene {
class Envelope;
}  // namespace scene

namespace object {

struct Surface;

struct MeshPoint {
    std::array<float, 3> position{};  // the file's (x, y, -z)
    // Holds the point's texture coordinate (u, v, 0) while the layer is
    // read; the vertex normal once the item is prepared.
    std::array<float, 3> normal{};
};

struct MeshTriangle {
    std::array<MeshPoint*, 3> corners{};  // into the owning object's points, in drawing order
    std::array<std::array<float, 2>, 3> uv{};
    Surface* surface = nullptr;  // not owned; null when no tag covers the polygon
    std::array<std::int32_t, 3> cornerIndices{};
    std::array<float, 3> faceNormal{};
};

// Each of the six floats of `out` = a + (b - a) * t.
void interpolatePoint(const MeshPoint& a, const MeshPoint& b, float t, MeshPoint& out);

class MeshObject {
public:
    static constexpr std::uint32_t kHidden = 1;
    static constexpr std::size_t kMaxFileName = 255;
    static constexpr std::array<float, 16> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    MeshObject() = default;
    ~MeshObject();
    MeshObject(const MeshObject&) = delete;
    MeshObject& operator=(const MeshObject&) = delete;

    std::uint32_t triangleCount() const { return std::uint32_t(triangles.size()); }
    std::uint32_t pointCount() const { return std::uint32_t(points.size()); }
    bool hidden() const { return (flags & kHidden) != 0; }

    // Frees the geometry and the name, and deletes the display list when
    // one was built (needs the GL context then).
    void release();

    // Unit face normals, vertex normals (the mean of the faces around each
    // point, rescaled) and, for an item with a morph target, the blend
    // buffer. Once, after the scene is read.
    void prepare();
    // Texture coordinates of this item's triangles of `surface` from its
    // planar (by axis) or cubic (by face normal) projection. Planar uses the
    // GL matrix stack and leaves GL_MODELVIEW changed.
    void applyPlanarProjection(const Surface& surface);
    void applyCubicProjection(const Surface& surface);
    // Draws the item with its world matrix: a static item through its display
    // list (compiled at the first draw), a morphing one in immediate mode
    // from the blend of its points with its target's. Hidden items are
    // skipped.
    void draw();

    std::vector<MeshTriangle> triangles;
    std::vector<MeshPoint> points;  // allocated once per layer; triangles point into it

    std::int32_t hasMotion = 0;
    std::array<scene::Envelope*, 9> channelEnvelopes{};  // posX..Z, scaleX..Z, heading, pitch, bank; not owned
    scene::Envelope* morphEnvelope = nullptr;            // not owned
    std::vector<MeshPoint> morphPoints;
    MeshObject* morphTarget = nullptr;  // not owned, same scene
    std::int32_t morphTargetId = -1;
    float morphAmount = 0.0f;
    std::array<float, 16> worldMatrix = kIdentity;  // column-major

    std::array<float, 3> pivot{};
    std::string itemName;
    std::int32_t layerNumber = 0;  // 1-based; 0 for a null object
    std::int32_t itemId = -1;
    std::string fileName;  // pack entry name, at most kMaxFileName characters
    std::uint32_t flags = 0;
    bool listDirty = true;
    GLuint displayList = 0;  // 0 until built
};

}  // namespace object
