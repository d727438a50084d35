// The lists a scene keeps of what its object files bring: object items,
// surfaces and image clips, in the order they were added, all owned here.
// The object reader fills them; Scene (scene/) extends this class with its
// cameras, lights and motion, and is what the reader is handed.
#pragma once

#include "object/ImageClip.h"
#include "object/MeshObject.h"
#include "object/Surface.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace object {

class SceneLists {
public:
    SceneLists() = default;
    SceneLists(const SceneLists&) = delete;
    SceneLists& operator=(const SceneLists&) = delete;

    MeshObject* addObject(std::unique_ptr<MeshObject> object);
    Surface* addSurface(std::unique_ptr<Surface> surface);
    // Appends the clip unless a listed clip has exactly the same path; the
    // duplicate is then dropped. Returns the listed clip or null when dropped.
    ImageClip* addImageClip(std::unique_ptr<ImageClip> clip);

    // First item whose fileName begins with `fileName` (ASCII case ignored,
    // compared over the length of `fileName`) and whose 1-based layer number
    // is `layerNumber`; null when none.
    MeshObject* findObject(std::string_view fileName, std::int32_t layerNumber) const;

    const std::vector<std::unique_ptr<MeshObject>>& objects() const { return objects_; }
    const std::vector<std::unique_ptr<Surface>>& surfaces() const { return surfaces_; }
    const std::vector<std::unique_ptr<ImageClip>>& imageClips() const { return imageClips_; }
    std::int32_t objectCount() const { return std::int32_t(objects_.size()); }
    std::int32_t surfaceCount() const { return std::int32_t(surfaces_.size()); }
    std::int32_t imageClipCount() const { return std::int32_t(imageClips_.size()); }

protected:
    // Releases and deletes the items, then the surfaces, then the clips.
    void releaseLists();

private:
    std::vector<std::unique_ptr<MeshObject>> objects_;
    std::vector<std::unique_ptr<Surface>> surfaces_;
    std::vector<std::unique_ptr<ImageClip>> imageClips_;
};

}  // namespace object
