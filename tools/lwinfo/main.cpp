// lwinfo FILE.lwo: reads a LightWave object file (LWO2, LWO3, LWOB or LWLO)
// with the demo's object reader by LightWave's rules and prints its layers,
// surfaces and image clips as JSON, and where the demo's own reading of the
// file would differ.
// lwinfo SCENE.lws --data PACK|DIR: reads a scene by LightWave's rules (or
// the demo's, --demo-rules) and prints its frame range, ambient light, items,
// cameras and lights, where the demo would read it otherwise and, with
// --frame N, where each item stands at that frame.
#include "args/Args.h"
#include "object/ObjectFileReader.h"
#include "object/ObjectTrace.h"
#include "pack/PackEntry.h"
#include "scene/Scene.h"
#include "scene/SceneParser.h"
#include "scene/ScenePlacement.h"
#include "tools/common/ToolFiles.h"
#include "tools/lwinfo/JsonWriter.h"
#include "tools/lwinfo/SceneData.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace tools {
namespace {

struct Options {
    bool trace = false;
    std::string data;             // given: the file is a scene whose objects come from this pack or folder
    std::optional<double> frame;  // a scene: where every item stands then
    bool demoRules = false;       // a scene: read as the demo reads it
};

constexpr args::Option<Options> kOptions[] = {
    {"--trace", "", "print the reader's trace of the chunks it reads on standard error", args::flag<&Options::trace>},
    {"--data", "PACK|DIR",
     "the content folder or resource pack of SCENE.lws and its objects (SCENE.lws is read\n"
     "from the file when there is one)",
     args::text<&Options::data>},
    {"--frame", "N", "give every object, light and camera its worldPosition at scene frame N",
     [](Options& o, std::string_view v) {
         double frame = 0;
         if (!args::readNumber(v, frame) || std::fabs(frame) > 1e9) return false;
         o.frame = frame;
         return true;
     }},
    {"--demo-rules", "", "read the scene as the demo reads its own (default: as LightWave does)",
     args::flag<&Options::demoRules>},
};
constexpr std::string_view kForms[] = {"[--trace] [--] FILE.lwo",
                                       "[--trace] [--data PACK|DIR] [--frame N] [--demo-rules] [--] SCENE.lws"};
constexpr args::Program<Options> kProgram{"lwinfo", kForms, kOptions, {"file", 1, 1}};

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWithLws(const std::string& path)
{
    if (path.size() < 4) return false;
    std::string extension = path.substr(path.size() - 4);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return extension == ".lws";
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "lwinfo: %s\n", message.c_str());
    return 1;
}

// The JSON text on standard output; 1 when it does not arrive.
int printJson(const tools::JsonWriter& json)
{
    std::string reason;
    return tools::writeStandardOutput(json.text(), reason) ? 0 : fail(reason);
}

void writeLayers(tools::JsonWriter& json, const object::SceneLists& lists)
{
    json.key("layers");
    json.beginArray();
    for (const auto& object : lists.objects()) {
        json.beginObject();
        json.field("layerNumber", std::int64_t(object->layerNumber));
        json.field("itemName", object->itemName);
        json.field("fileName", object->fileName);
        json.field("pivot", object->pivot);
        json.field("points", std::int64_t(object->pointCount()));
        json.field("triangles", std::int64_t(object->triangleCount()));
        json.field("hidden", object->hidden());
        json.endObject();
    }
    json.endArray();
}

void writeSurfaces(tools::JsonWriter& json, const object::SceneLists& lists)
{
    json.key("surfaces");
    json.beginArray();
    for (const auto& surface : lists.surfaces()) {
        json.beginObject();
        json.field("name", surface->name);
        json.field("color", surface->color);
        json.field("transparency", double(surface->transparency));
        json.field("smooth", surface->smooth);
        json.field("doubleSided", surface->doubleSided());
        json.field("imageIndex", std::int64_t(surface->imageIndex));
        json.field("projectionFlags", std::int64_t(surface->projectionFlags));
        json.field("projectionAxis", std::int64_t(surface->projectionAxis));
        json.field("projectionCenter", surface->projectionCenter);
        json.field("projectionSize", surface->projectionSize);
        json.field("projectionRotation", surface->projectionRotation);
        json.endObject();
    }
    json.endArray();
}

void writeClips(tools::JsonWriter& json, const object::SceneLists& lists)
{
    json.key("clips");
    json.beginArray();
    for (const auto& clip : lists.imageClips()) {
        json.beginObject();
        json.field("index", std::int64_t(clip->index));
        json.field("path", clip->path);
        json.endObject();
    }
    json.endArray();
}

std::string hexId(std::uint32_t id)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(id));
    return text;
}

void writePosition(tools::JsonWriter& json, const std::vector<scene::ItemPlacement>& placed, std::size_t item)
{
    if (item >= placed.size()) return;
    const auto& p = placed[item].position;
    json.field("worldPosition", std::array<float, 3>{scene::toFloat(p[0]), scene::toFloat(p[1]), scene::toFloat(p[2])});
}

// The fields every item read by LightWave's rules has.
void writeItemFields(tools::JsonWriter& json, const scene::Scene& scene, const scene::SceneItem& item)
{
    json.field("id", hexId(item.id));
    if (item.parent >= 0) json.field("parent", hexId(scene.items[std::size_t(item.parent)].id));
    if (item.target >= 0) json.field("target", hexId(scene.items[std::size_t(item.target)].id));
}

void writeObject(tools::JsonWriter& json, const object::MeshObject& object)
{
    json.field("itemId", std::int64_t(object.itemId));
    json.field("itemName", object.itemName);
    json.field("fileName", object.fileName);
    json.field("layerNumber", std::int64_t(object.layerNumber));
    json.field("hidden", object.hidden());
    json.field("hasMotion", object.hasMotion != 0);
    json.field("morphTargetId", std::int64_t(object.morphTargetId));
    json.field("pivot", object.pivot);
    json.field("points", std::int64_t(object.pointCount()));
    json.field("triangles", std::int64_t(object.triangleCount()));
}

void writeCamera(tools::JsonWriter& json, const scene::SceneCamera& camera)
{
    json.field("name", camera.name);
    json.field("hasMotion", camera.hasMotion != 0);
    json.field("zoomFactor", double(camera.zoomFactor));
    json.field("targeted", camera.target != nullptr);
}

void writeLight(tools::JsonWriter& json, const scene::SceneLight& light)
{
    json.field("name", light.name);
    json.field("color", light.color);
    json.field("intensity", double(light.intensity));
    json.field("lightType", std::int64_t(light.lightType));
    json.field("hasMotion", light.hasMotion != 0);
}

void writeDemoScene(tools::JsonWriter& json, const scene::Scene& scene)
{
    json.key("objects");
    json.beginArray();
    for (const auto& object : scene.objects()) {
        json.beginObject();
        writeObject(json, *object);
        json.endObject();
    }
    json.endArray();
    json.key("cameras");
    json.beginArray();
    for (const auto& camera : scene.cameras()) {
        json.beginObject();
        writeCamera(json, *camera);
        json.endObject();
    }
    json.endArray();
    json.key("lights");
    json.beginArray();
    for (const auto& light : scene.lights()) {
        json.beginObject();
        writeLight(json, *light);
        json.endObject();
    }
    json.endArray();
}

// Items in file order, each kind in its own list, placed at `frame` when
// one is asked for.
void writeLightWaveScene(tools::JsonWriter& json, const scene::Scene& scene, const scene::SceneParser& parser,
                         const std::optional<double>& frame)
{
    using Kind = scene::SceneItem::Kind;
    const std::vector<scene::ItemPlacement> placed =
        frame ? scene::placeItems(scene, float(*frame)) : std::vector<scene::ItemPlacement>{};
    json.field("format", std::int64_t(parser.format()));
    if (frame) json.field("frame", *frame);
    const auto writeKind = [&](const char* name, Kind kind) {
        json.key(name);
        json.beginArray();
        for (std::size_t i = 0; i < scene.items.size(); ++i) {
            const scene::SceneItem& item = scene.items[i];
            if (item.kind != kind) continue;
            json.beginObject();
            if (item.object) writeObject(json, *item.object);
            if (item.camera) writeCamera(json, *item.camera);
            if (item.light) writeLight(json, *item.light);
            if (kind == Kind::Bone) json.field("name", item.name);
            if (item.camera) json.field("zoomEnvelope", item.camera->zoomEnvelope != nullptr);
            if (item.light) json.field("intensityEnvelope", item.light->intensityEnvelope != nullptr);
            writeItemFields(json, scene, item);
            if (kind == Kind::Object) {
                const auto& p = item.pivotPosition;
                json.field("pivotPosition",
                           std::array<float, 3>{scene::toFloat(p[0]), scene::toFloat(p[1]), scene::toFloat(p[2])});
            }
            writePosition(json, placed, i);
            json.endObject();
        }
        json.endArray();
    };
    writeKind("objects", Kind::Object);
    writeKind("cameras", Kind::Camera);
    writeKind("lights", Kind::Light);
    writeKind("bones", Kind::Bone);
    json.key("demoDifferences");
    json.beginArray();
    for (const scene::DemoDifference& difference : parser.demoDifferences()) {
        json.beginObject();
        json.field("line", std::int64_t(difference.line));
        json.field("what", difference.what);
        json.endObject();
    }
    json.endArray();
}

void writeScene(tools::JsonWriter& json, const scene::Scene& scene, const scene::SceneParser& parser,
                const Options& options)
{
    json.field("rules", options.demoRules ? "demo" : "lightwave");
    json.field("previewFirstFrame", double(scene.previewFirstFrame));
    json.field("previewLastFrame", double(scene.previewLastFrame));
    json.field("framesPerSecond", double(scene.framesPerSecond));
    json.field("currentTime", double(scene.currentTime));
    json.field("ambientColor", scene.ambientColor);
    json.field("ambientIntensity", double(scene.ambientIntensity));
    if (options.demoRules)
        writeDemoScene(json, scene);
    else
        writeLightWaveScene(json, scene, parser, options.frame);
    writeClips(json, scene);
}

// A scene by its header, or by its name when the header is damaged (the
// scene reader then says what is wrong).
bool isSceneFile(const pack::PackEntry& file)
{
    return (file.size >= 4 && std::memcmp(file.bytes.data(), "LWSC", 4) == 0) || endsWithLws(file.name);
}

int describeScene(const std::string& scenePath, const Options& options)
{
    tools::SceneData source;
    std::string error;
    if (!tools::openSceneData(scenePath, options.data, source, error)) return fail(error);
    scene::Scene scene(nullptr);
    scene::SceneParser parser(options.demoRules ? scene::SceneRules::Demo : scene::SceneRules::LightWave);
    parser.setFileLookup([&source](std::string_view path) { return source.findFile(path); });
    if (!parser.parseEntry(*source.pack, *source.scene(), scene)) return fail(source.entryName + ": " + parser.error());
    tools::JsonWriter json;
    json.beginObject();
    writeScene(json, scene, parser, options);
    json.endObject();
    return printJson(json);
}

const char* formName(object::ObjectForm form)
{
    switch (form) {
    case object::ObjectForm::Lwo2: return "LWO2";
    case object::ObjectForm::Lwo3: return "LWO3";
    case object::ObjectForm::Lwob: return "LWOB";
    case object::ObjectForm::Lwlo: return "LWLO";
    default: return "";
    }
}

// Where the demo, reading the file by its own rules, would read it otherwise.
std::vector<std::string> demoDifferences(const pack::PackEntry& file, const object::SceneLists& lightWave)
{
    if (object::objectFormOf(file) != object::ObjectForm::Lwo2) return {"the demo reads only LWO2 objects"};
    object::SceneLists demo;
    // The trace is of the file as described, not of this second reading.
    std::FILE* const trace = object::objectTrace();
    object::setObjectTrace(nullptr);
    object::loadObjectFile(file, demo, object::ObjectRules::Demo);
    object::setObjectTrace(trace);
    std::vector<std::string> differences;
    for (std::size_t i = 0; i < lightWave.objects().size() && i < demo.objects().size(); ++i) {
        const object::MeshObject& ours = *lightWave.objects()[i];
        const object::MeshObject& theirs = *demo.objects()[i];
        const std::string layer = "layer " + std::to_string(ours.layerNumber) + ": ";
        if (ours.triangleCount() != theirs.triangleCount() || ours.pointCount() != theirs.pointCount()) {
            differences.push_back(layer + "the demo reads " + std::to_string(theirs.pointCount()) + " points and " +
                                  std::to_string(theirs.triangleCount()) + " triangles");
            continue;
        }
        for (std::size_t t = 0; t < ours.triangles.size(); ++t) {
            if (ours.triangles[t].uv != theirs.triangles[t].uv) {
                differences.push_back(layer +
                                      "the demo takes other texture coordinates (the last two-dimensional map of "
                                      "the file, not the texture map each surface names)");
                break;
            }
        }
    }
    if (demo.objects().size() != lightWave.objects().size())
        differences.push_back("the demo reads " + std::to_string(demo.objects().size()) + " layers");
    return differences;
}

int describeObject(const std::string& path, const pack::PackEntry& file)
{
    object::SceneLists lists;
    std::string damage;
    const object::ObjectForm form = object::objectFormOf(file);
    if (!object::loadObjectFile(file, lists, object::ObjectRules::LightWave, &damage))
        return fail(path + ": " + object::describeObjectForm(file));
    if (!damage.empty()) return fail(path + ": damaged " + formName(form) + " object: " + damage);
    tools::JsonWriter json;
    json.beginObject();
    json.field("form", formName(form));
    writeLayers(json, lists);
    writeSurfaces(json, lists);
    writeClips(json, lists);
    json.key("demoDifferences");
    json.beginArray();
    for (const std::string& difference : demoDifferences(file, lists)) json.value(difference);
    json.endArray();
    json.endObject();
    return printJson(json);
}

// Describes the one file given: an object, or a scene (from its pack with --data).
int describe(const Options& options, const std::vector<std::string>& files)
{
    const std::string& path = files.front();
    // The trace goes to standard error so that standard output stays JSON.
    object::setObjectTrace(options.trace ? stderr : nullptr);
    if (!options.data.empty()) return tools::describeScene(path, options);

    pack::PackEntry file;
    std::string error;
    if (!tools::readFileEntry(path, tools::baseName(path), file, error)) return tools::fail(path + ": " + error);
    if (file.size == 0) return tools::fail(path + ": empty file");
    return tools::isSceneFile(file) ? tools::describeScene(path, options) : tools::describeObject(path, file);
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) { return args::run(tools::kProgram, argc, argv, tools::describe); }
