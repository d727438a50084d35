#include "gl/Gl.h"
#include "object/MeshObject.h"
#include "object/Surface.h"

namespace object {

namespace {

// Triangles that no tag covers are drawn with the default surface.
const Surface* surfaceOf(const MeshTriangle& triangle)
{
    return triangle.surface ? triangle.surface : &Surface::fallback();
}

void sendCorner(const MeshPoint& point, const MeshTriangle& triangle, int corner, bool smooth)
{
    const auto& uv = triangle.uv[corner];
    if (smooth) {
        gl::Normal3f(point.normal[0], point.normal[1], point.normal[2]);
        gl::TexCoord2d(uv[0], uv[1]);
    } else {
        gl::TexCoord2f(uv[0], uv[1]);
        gl::Normal3f(triangle.faceNormal[0], triangle.faceNormal[1], triangle.faceNormal[2]);
    }
    gl::Vertex3f(point.position[0], point.position[1], point.position[2]);
}

// The triangles in file order, one batch per run of equal surfaces, each
// batch preceded by its surface's full state. `pointOf` gives a corner's
// point, or null to leave the corner out.
template <typename PointOf>
void sendTriangles(const std::vector<MeshTriangle>& triangles, PointOf pointOf)
{
    const Surface* current = nullptr;
    gl::Begin(GL_TRIANGLES);
    for (const MeshTriangle& triangle : triangles) {
        const Surface* surface = surfaceOf(triangle);
        if (surface != current) {
            gl::End();
            surface->applyState();
            current = surface;
            gl::Begin(GL_TRIANGLES);
        }
        const MeshPoint* corners[3] = {pointOf(triangle, 0), pointOf(triangle, 1), pointOf(triangle, 2)};
        if (!corners[0] || !corners[1] || !corners[2]) continue;
        for (int k = 0; k < 3; ++k) sendCorner(*corners[k], triangle, k, surface->smooth);
    }
    gl::End();
}

}  // namespace

void MeshObject::draw()
{
    if (hidden()) return;
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadMatrixf(worldMatrix.data());

    if (morphTargetId == -1 || !morphTarget) {
        if (listDirty) {
            displayList = gl::GenLists(1);
            gl::NewList(displayList, GL_COMPILE);
            sendTriangles(triangles, [](const MeshTriangle& triangle, int k) { return triangle.corners[k]; });
            gl::EndList();
            listDirty = false;
        }
        gl::CallList(displayList);
        return;
    }

    // Points beyond the target's own keep the item's shape.
    morphPoints.resize(points.size());
    const std::vector<MeshPoint>& target = morphTarget->points;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i < target.size()) {
            interpolatePoint(points[i], target[i], morphAmount, morphPoints[i]);
        } else {
            morphPoints[i] = points[i];
        }
    }
    sendTriangles(triangles, [this](const MeshTriangle& triangle, int k) -> const MeshPoint* {
        const std::int32_t index = triangle.cornerIndices[k];
        return index >= 0 && std::size_t(index) < morphPoints.size() ? &morphPoints[std::size_t(index)] : nullptr;
    });
}

}  // namespace object
