#include "gl/Gl.h"
#include "pack/ResourcePack.h"
#include "scene/Scene.h"
#include "scene/SceneParser.h"

namespace scene {

bool Scene::load(const pack::ResourcePack& pack, std::string_view entryName)
{
    SceneParser parser;
    return load(parser, pack, entryName);
}

bool Scene::load(SceneParser& parser, const pack::ResourcePack& pack, std::string_view entryName)
{
    const pack::PackEntry* entry = entryName.empty() ? nullptr : pack.find(entryName);
    if (!entry || !entry->data()) {
        loadError_ = std::string(entryName) + ": scene not found";
        return false;
    }
    return load(parser, pack, *entry);
}

bool Scene::load(SceneParser& parser, const pack::ResourcePack& pack, const pack::PackEntry& entry)
{
    loadError_.clear();
    if (!parser.parseEntry(pack, entry, *this)) {
        loadError_ = parser.error();
        return false;
    }
    prepareItems();
    setAmbientLight();
    return true;
}

void Scene::prepareItems()
{
    for (const auto& object : objects()) object->prepare();
    // Only a surface with exactly one planar or exactly one cubic block is
    // projected; any other combination keeps the map's coordinates.
    for (const auto& surface : surfaces()) {
        if (surface->projectionFlags == object::projection::kPlanar) {
            for (const auto& object : objects()) object->applyPlanarProjection(*surface);
        } else if (surface->projectionFlags == object::projection::kCubic) {
            for (const auto& object : objects()) object->applyCubicProjection(*surface);
        }
    }
}

void Scene::setAmbientLight() const
{
    const GLfloat ambient[4] = {ambientColor[0] * ambientIntensity, ambientColor[1] * ambientIntensity,
                                ambientColor[2] * ambientIntensity, 1.0f};
    gl::LightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
}

bool Scene::bindImages(const pack::ResourcePack& pack, picture::PictureFormats formats)
{
    for (const auto& clip : imageClips()) {
        if (!clip->loadPicture(&pack, engine_, formats)) return false;
    }
    for (const auto& surface : surfaces()) {
        for (const auto& clip : imageClips()) {
            if (surface->imageIndex == clip->index) surface->clip = clip.get();
        }
    }
    return true;
}

void Scene::release()
{
    animator.releaseEnvelopes();
    releaseLists();
    activeCamera = nullptr;
    items.clear();
    cameras_.clear();
    lights_.clear();
}

}  // namespace scene
