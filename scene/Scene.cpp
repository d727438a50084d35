#include "scene/Scene.h"

namespace scene {

Scene::Scene(engine::Engine* engine) : engine_(engine) {}

Scene::~Scene() { release(); }

SceneCamera* Scene::addCamera(std::unique_ptr<SceneCamera> camera)
{
    cameras_.push_back(std::move(camera));
    if (!activeCamera) activeCamera = cameras_.back().get();
    return cameras_.back().get();
}

SceneLight* Scene::addLight(std::unique_ptr<SceneLight> light)
{
    lights_.push_back(std::move(light));
    return lights_.back().get();
}

Envelope* Scene::createEnvelope(std::int32_t keyCount)
{
    envelopes_.push_back(std::make_unique<Envelope>(keyCount));
    return envelopes_.back().get();
}

void Scene::releaseEnvelopes() { envelopes_.clear(); }

object::MeshObject* Scene::findObjectById(std::int32_t id) const
{
    for (const auto& object : objects()) {
        if (object->itemId == id) return object.get();
    }
    return nullptr;
}

object::MeshObject* Scene::findObjectByName(std::string_view name) const
{
    for (const auto& object : objects()) {
        if (object->itemName == name) return object.get();
    }
    return nullptr;
}

}  // namespace scene
