// lwinfo FILE.lwo: reads a LightWave object file with the demo's own object
// reader and prints its layers, surfaces and image clips as JSON.
// lwinfo SCENE.lws --data PACK|DIR: reads a scene with the demo's own scene
// reader and prints its frame range, ambient light, items, cameras and lights.
#include "JsonWriter.h"
#include "SceneData.h"

#include <ObjectFileReader.h>
#include <ObjectTrace.h>
#include <PackEntry.h>
#include <Scene.h>
#include <SceneParser.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kUsage =
    "usage: lwinfo [--trace] FILE.lwo\n"
    "       lwinfo [--trace] SCENE.lws [--data PACK|DIR]\n";

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads the file as the pack would hand it over: named by its base name,
// followed by the zero padding every entry has.
bool readEntry(const std::string& path, PackEntry& entry, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) {
        error = "read error";
        return false;
    }
    if (bytes.size() > 0xFFFFFFFFu - PackEntry::kZeroPadding) {
        error = "file too large";
        return false;
    }
    entry.name = baseName(path);
    entry.size = std::uint32_t(bytes.size());
    bytes.resize(bytes.size() + PackEntry::kZeroPadding, 0);
    entry.bytes = std::move(bytes);
    entry.present = true;
    return true;
}

void writeLayers(JsonWriter& json, const SceneLists& lists)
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

void writeSurfaces(JsonWriter& json, const SceneLists& lists)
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

void writeClips(JsonWriter& json, const SceneLists& lists)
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

void writeScene(JsonWriter& json, const Scene& scene)
{
    json.field("previewFirstFrame", double(scene.previewFirstFrame));
    json.field("previewLastFrame", double(scene.previewLastFrame));
    json.field("framesPerSecond", double(scene.framesPerSecond));
    json.field("currentTime", double(scene.currentTime));
    json.field("ambientColor", scene.ambientColor);
    json.field("ambientIntensity", double(scene.ambientIntensity));
    json.key("objects");
    json.beginArray();
    for (const auto& object : scene.objects()) {
        json.beginObject();
        json.field("itemId", std::int64_t(object->itemId));
        json.field("itemName", object->itemName);
        json.field("fileName", object->fileName);
        json.field("layerNumber", std::int64_t(object->layerNumber));
        json.field("hidden", object->hidden());
        json.field("hasMotion", object->hasMotion != 0);
        json.field("morphTargetId", std::int64_t(object->morphTargetId));
        json.field("pivot", object->pivot);
        json.field("points", std::int64_t(object->pointCount()));
        json.field("triangles", std::int64_t(object->triangleCount()));
        json.endObject();
    }
    json.endArray();
    json.key("cameras");
    json.beginArray();
    for (const auto& camera : scene.cameras()) {
        json.beginObject();
        json.field("name", camera->name);
        json.field("hasMotion", camera->hasMotion != 0);
        json.field("zoomFactor", double(camera->zoomFactor));
        json.field("targeted", camera->target != nullptr);
        json.endObject();
    }
    json.endArray();
    json.key("lights");
    json.beginArray();
    for (const auto& light : scene.lights()) {
        json.beginObject();
        json.field("name", light->name);
        json.field("color", light->color);
        json.field("intensity", double(light->intensity));
        json.field("lightType", std::int64_t(light->lightType));
        json.field("hasMotion", light->hasMotion != 0);
        json.endObject();
    }
    json.endArray();
    writeClips(json, scene);
}

bool isSceneFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    char signature[4] = {};
    return file.read(signature, sizeof signature) && std::memcmp(signature, "LWSC", 4) == 0;
}

int describeScene(const std::string& scenePath, const std::string& data)
{
    SceneData source;
    std::string error;
    if (!openSceneData(scenePath, data, source, error)) {
        std::fprintf(stderr, "lwinfo: %s\n", error.c_str());
        return 1;
    }
    Scene scene(nullptr);
    SceneParser parser;
    if (!parser.parse(*source.pack, source.entryName, scene)) {
        std::fprintf(stderr, "lwinfo: %s: %s\n", source.entryName.c_str(), parser.error().c_str());
        return 1;
    }
    JsonWriter json;
    json.beginObject();
    writeScene(json, scene);
    json.endObject();
    std::fputs(json.text().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    bool trace = false;
    bool sceneMode = false;
    std::string path;
    std::string data;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--trace") {
            trace = true;
        } else if (argument == "--data" && i + 1 < argc && argv[i + 1][0] != '\0') {
            sceneMode = true;
            data = argv[++i];
        } else if (!argument.empty() && argument[0] != '-' && path.empty()) {
            path = argument;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (path.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // The trace goes to standard error so that standard output stays JSON.
    setObjectTrace(trace ? stderr : nullptr);
    if (sceneMode || isSceneFile(path)) return describeScene(path, data);

    PackEntry entry;
    std::string error;
    if (!readEntry(path, entry, error)) {
        std::fprintf(stderr, "lwinfo: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    SceneLists lists;
    if (!loadObjectFile(entry, lists)) {
        std::fprintf(stderr, "lwinfo: %s: not an LWO2 object file (no FORM ... LWO2 header)\n", path.c_str());
        return 1;
    }
    JsonWriter json;
    json.beginObject();
    writeLayers(json, lists);
    writeSurfaces(json, lists);
    writeClips(json, lists);
    json.endObject();
    std::fputs(json.text().c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
