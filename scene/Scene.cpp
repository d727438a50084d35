#include "Scene.h"

Scene::Scene(Engine* engine) : engine_(engine)
{
}
