/*
 * Appends to, searches and empties lists of owning pointers. The raw pointers handed out stay
 * valid while a list grows, because only the pointers move, and they end with releaseLists.
 */
#include "object/SceneLists.h"

namespace object {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lowerAscii(text[i]) != lowerAscii(prefix[i])) return false;
    }
    return true;
}

}  // namespace

MeshObject* SceneLists::addObject(std::unique_ptr<MeshObject> object)
{
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

Surface* SceneLists::addSurface(std::unique_ptr<Surface> surface)
{
    surfaces_.push_back(std::move(surface));
    return surfaces_.back().get();
}

ImageClip* SceneLists::addImageClip(std::unique_ptr<ImageClip> clip)
{
    for (const auto& listed : imageClips_) {
        // The comparison is exact, case included. On a match the duplicate is destroyed as the
        // parameter goes away.
        if (listed->path == clip->path) return nullptr;
    }
    imageClips_.push_back(std::move(clip));
    return imageClips_.back().get();
}

MeshObject* SceneLists::findObject(std::string_view fileName, std::int32_t layerNumber) const
{
    for (const auto& object : objects_) {
        // Asking for "ship" also finds "Ship.lwo"; among several matches the one added first wins.
        if (object->layerNumber == layerNumber && startsWithIgnoringCase(object->fileName, fileName)) {
            return object.get();
        }
    }
    return nullptr;
}

void SceneLists::releaseLists()
{
    // Triangles point to surfaces and surfaces to clips, so the pointing side goes first.
    for (auto& object : objects_) object->release();
    objects_.clear();
    for (auto& surface : surfaces_) surface->release();
    surfaces_.clear();
    imageClips_.clear();
}

}  // namespace object
