// One loaded LightWave scene: everything reachable from it is owned here.
// Its object items, surfaces and image clips are the SceneLists it extends,
// which the object reader fills. Created and drawn by the demo parts.
#pragma once

#include <SceneLists.h>

class Engine;

class Scene : public SceneLists {
public:
    explicit Scene(Engine* engine);

    Engine* engine() const { return engine_; }

private:
    Engine* engine_;
};
