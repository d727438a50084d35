// Reads the text of a LightWave scene entry ("LWSC") into a Scene: object
// layers through the object reader, null objects, cameras, lights, their
// motion envelopes, ambient light, frame rate and preview range. Scene::load
// creates one for one entry; the tools use it alone.
//
// Two rule sets, chosen by the caller. The demo's rules read its own content
// as it always has: CR LF lines, every channel of an item given the first
// channel's key count, the word after a layer number taken as the file name,
// object files by name from the pack. LightWave's rules read files from
// outside as LightWave does: formats 1 to 5 and later, LF or CR LF lines,
// item ids, parents, targets and pivots, each channel's own keys, shapes and
// behaviours, old-format motions, bones (read, never drawn), envelopes for
// zoom and intensity, names with spaces, negative frames; object files come
// through a lookup the caller gives. Reading by LightWave's rules also notes
// each place where the demo's reading of the same text would differ.
#pragma once

#include "object/MeshObject.h"
#include "pack/PackEntry.h"
#include "pack/ResourcePack.h"
#include "scene/SceneItems.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

class Envelope;
class Scene;
struct SceneCamera;
struct SceneLight;

// A place where the demo would read a scene otherwise than LightWave does.
struct DemoDifference {
    std::uint32_t line = 0;  // 1-based line of the scene text
    std::string what;
};

class SceneParser {
public:
    // Longest line read; longer lines are passed over whole.
    static constexpr std::size_t kMaxLine = 255;
    static constexpr std::size_t kMaxLightWaveLine = 4095;
    // The file an object path of the scene names, or null; LightWave's rules.
    using FileLookup = std::function<const pack::PackEntry*(std::string_view path)>;

    explicit SceneParser(SceneRules rules = SceneRules::Demo);
    ~SceneParser();
    SceneParser(const SceneParser&) = delete;
    SceneParser& operator=(const SceneParser&) = delete;

    // Where object files come from under LightWave's rules; without one they
    // are looked up in the pack by the path as written, then by its file name.
    void setFileLookup(FileLookup lookup) { lookup_ = std::move(lookup); }

    // False when the entry is missing or not a scene, or when an object file
    // it names is missing or rejected by the object reader (reading stops
    // there; what was added stays in the scene).
    bool parse(const pack::ResourcePack& pack, std::string_view entryName, Scene& scene);
    // The same over an entry already at hand; object files still come from
    // the pack.
    bool parseEntry(const pack::ResourcePack& pack, const pack::PackEntry& entry, Scene& scene);

    // Why the latest parse returned false, naming the entry concerned.
    const std::string& error() const;
    // LightWave's rules: where the demo's reading of the latest scene would
    // differ, in line order; the scene's format number.
    const std::vector<DemoDifference>& demoDifferences() const { return differences_; }
    int format() const { return format_; }

private:
    enum class Kind { None, Object, Camera, Light, Bone };
    // What the next envelope block of LightWave's rules feeds.
    enum class Feed { Channel, Zoom, Intensity, Morph };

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

    // LightWave's rules (SceneParserLightWave.cpp).
    bool readLightWaveText(const char* text, std::uint32_t size);
    bool dispatchLightWave(const char* line);
    bool skipLightWaveLine(const char* line);
    bool loadObject(const char* arguments, int layer, bool layerGiven);
    void addLightWaveItem(SceneItem::Kind kind, const char* arguments);
    void startEnvelope(std::int32_t keyCount);
    void storeLightWaveKey(const char* line);
    void readBehaviors(const char* line);
    void startOldMotion(int channelCount);
    void readOldMotionLine(const char* line);
    void finishLightWave();
    SceneItem* currentItem();
    void note(std::string what);
    void noteOnce(const std::string& key, std::string what);

    SceneRules rules_;
    FileLookup lookup_;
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

    // LightWave's rules: where reading stands.
    int format_ = 0;
    std::uint32_t lineNumber_ = 0;
    std::int32_t item_ = -1;  // the current item, an index in the scene's items
    Feed feed_ = Feed::Channel;
    Envelope* envelope_ = nullptr;  // the envelope block being read
    bool inEnvelope_ = false;
    std::uint32_t skippedDepth_ = 0;  // depth inside blocks passed over
    bool inPlugin_ = false;
    std::int32_t firstChannelKeys_ = -1;  // the key count of the current motion's first channel
    std::int32_t objectCount_ = 0, lightCount_ = 0, cameraCount_ = 0, boneCount_ = 0;
    std::int32_t lastObjectItem_ = -1;
    std::set<std::string> loadedFiles_;
    std::set<std::string> notedOnce_;
    // An old-format motion or envelope: a count of channels, then keys by
    // line (format 1: every channel's values on one line per key; format 2:
    // one channel after another).
    struct OldMotion {
        bool active = false;
        int channels = 0;
        int channel = 0;
        std::int32_t keys = -1;  // -1: the key count comes next
        std::int32_t key = 0;
        bool valuesRead = false;
        std::vector<Envelope*> envelopes;
        std::vector<float> values;
    } old_;
    std::vector<DemoDifference> differences_;
};

}  // namespace scene
