// Reads the text of a LightWave scene entry ("LWSC", CR LF lines) into a
// Scene: object layers through the object reader, null objects, cameras,
// lights, their motion envelopes, ambient light, frame rate and preview
// range. Scene::load creates one for one entry; the tools use it alone.
#pragma once

#include "object/MeshObject.h"
#include "pack/PackEntry.h"
#include "pack/ResourcePack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace scene {

class Envelope;
class Scene;
struct SceneCamera;
struct SceneLight;
class SceneParser {
public:
    // Longest line read; longer lines are passed over whole.
    static constexpr std::size_t kMaxLine = 255;

    SceneParser();
    ~SceneParser();
    SceneParser(const SceneParser&) = delete;
    SceneParser& operator=(const SceneParser&) = delete;

    // False when the entry is missing or not a scene, or when an object file
    // it names is missing or rejected by the object reader (reading stops
    // there; what was added stays in the scene).
    bool parse(const pack::ResourcePack& pack, std::string_view entryName, Scene& scene);
    // The same over an entry already at hand; object files still come from
    // the pack.
    bool parseEntry(const pack::ResourcePack& pack, const pack::PackEntry& entry, Scene& scene);

    // Why the latest parse returned false, naming the entry concerned.
    const std::string& error() const;

private:
    enum class Kind { None, Object, Camera, Light };

    bool dispatch(const char* line);
    void readKeyCount(const char* line);
    void storeKey(const char* line);
    bool loadObjectLayer(const char* line);
    void addNullObject(const char* line);
    void addCamera();
    void addLight();
    void createEnvelopes(std::int32_t keyCount);
    Envelope* chooseEnvelope();
    void resolveMorphTargets();

    std::uint32_t readOffset_ = 0;
    const char* text_ = nullptr;
    std::uint32_t textLength_ = 0;
    Scene* scene_ = nullptr;
    const pack::ResourcePack* pack_ = nullptr;
    object::MeshObject* currentObject_ = nullptr;
    SceneCamera* currentCamera_ = nullptr;
    std::unique_ptr<SceneLight> currentLight_;  // appended at the next AddLight or the end
    Kind currentKind_ = Kind::None;
    std::int32_t channel_ = -1;
    bool expectKeyCount_ = false;
    std::int32_t keysRemaining_ = 0;
    std::uint32_t keyIndex_ = 0;
    bool morphPending_ = false;
    std::int32_t nextItemId_ = 0;
    // Keys the scene may still allocate: a bound on memory for text whose
    // key counts promise far more keys than it holds.
    std::uint64_t keyBudget_ = 0;
    std::string error_;
};

}  // namespace scene
