// Any bytes as a scene: a pack entry of exactly that size (no zero padding,
// so any read past the end is caught). The objects it names come from the
// folder SORVANEL_FUZZ_OBJECTS (set by the build), opened once as the pack.
// Every item read is then prepared and every envelope evaluated. The same
// bytes are read again by LightWave's rules, whose items are then placed.
#include "fuzz/FuzzInputs.h"
#include "pack/ResourcePack.h"
#include "scene/Scene.h"
#include "scene/SceneParser.h"
#include "scene/ScenePlacement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const pack::ResourcePack& objectPack()
{
    static const pack::ResourcePack* pack = [] {
        static const std::string directory = SORVANEL_FUZZ_OBJECTS;
        static std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(directory)) {
            if (file.is_regular_file()) names.push_back(file.path().filename().string());
        }
        std::vector<const char*> pointers;
        for (const std::string& name : names) pointers.push_back(name.c_str());
        auto* opened = new pack::ResourcePack();
        if (!opened->open(pack::LooseFiles, directory.c_str(), pointers.data(), std::uint32_t(pointers.size())))
            std::abort();
        return opened;
    }();
    return *pack;
}

void evaluateAll(const scene::Scene& scene)
{
    constexpr float kTimes[] = {-1.0f, 0.0f, 0.5f, 17.0f, 1e6f};
    float sink = 0.0f;
    for (float time : kTimes) {
        for (const auto& object : scene.objects()) {
            for (const scene::Envelope* envelope : object->channelEnvelopes) sink += scene::evaluate(envelope, time);
            sink += scene::evaluate(object->morphEnvelope, time);
        }
        for (const auto& camera : scene.cameras()) {
            for (const scene::Envelope* envelope : camera->channelEnvelopes) sink += scene::evaluate(envelope, time);
        }
        for (const auto& light : scene.lights()) {
            for (const scene::Envelope* envelope : light->channelEnvelopes) sink += scene::evaluate(envelope, time);
            sink += scene::evaluate(light->intensityEnvelope, time);
        }
        for (const auto& camera : scene.cameras()) sink += scene::evaluate(camera->zoomEnvelope, time);
        for (const scene::SceneItem& item : scene.items) {
            for (const scene::Envelope* envelope : item.channels) sink += scene::evaluate(envelope, time);
        }
        if (!scene.items.empty()) {
            for (const scene::ItemPlacement& placed : scene::placeItems(scene, time)) sink += float(placed.position[0]);
        }
    }
    volatile float keep = sink;
    (void)keep;
}

}  // namespace

void fuzzScene(FuzzInput input)
{
    if (input.size() > 0xFFFFFFFFu) return;
    pack::PackEntry entry;
    entry.name = "fuzz.lws";
    entry.bytes.assign(input.begin(), input.end());
    entry.size = std::uint32_t(input.size());
    entry.present = true;
    for (const scene::SceneRules rules : {scene::SceneRules::Demo, scene::SceneRules::LightWave}) {
        scene::Scene scene(nullptr);
        scene::SceneParser parser(rules);
        parser.parseEntry(objectPack(), entry, scene);
        for (const auto& object : scene.objects()) object->prepare();
        for (const auto& surface : scene.surfaces()) {
            if (surface->projectionFlags == object::projection::kCubic) {
                for (const auto& object : scene.objects()) object->applyCubicProjection(*surface);
            }
        }
        evaluateAll(scene);
    }
}
