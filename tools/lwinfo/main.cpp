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
        json.key("layerNumber");
        json.value(std::int64_t(object->layerNumber));
        json.key("itemName");
        json.value(object->itemName);
        json.key("fileName");
        json.value(object->fileName);
        json.key("pivot");
        json.value(object->pivot);
        json.key("points");
        json.value(std::int64_t(object->pointCount()));
        json.key("triangles");
        json.value(std::int64_t(object->triangleCount()));
        json.key("hidden");
        json.value(object->hidden());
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
        json.key("name");
        json.value(surface->name);
        json.key("color");
        json.value(surface->color);
        json.key("transparency");
        json.value(double(surface->transparency));
        json.key("smooth");
        json.value(surface->smooth);
        json.key("doubleSided");
        json.value(surface->doubleSided());
        json.key("imageIndex");
        json.value(std::int64_t(surface->imageIndex));
        json.key("projectionFlags");
        json.value(std::int64_t(surface->projectionFlags));
        json.key("projectionAxis");
        json.value(std::int64_t(surface->projectionAxis));
        json.key("projectionCenter");
        json.value(surface->projectionCenter);
        json.key("projectionSize");
        json.value(surface->projectionSize);
        json.key("projectionRotation");
        json.value(surface->projectionRotation);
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
        json.key("index");
        json.value(std::int64_t(clip->index));
        json.key("path");
        json.value(clip->path);
        json.endObject();
    }
    json.endArray();
}

void writeScene(JsonWriter& json, const Scene& scene)
{
    json.key("previewFirstFrame");
    json.value(double(scene.previewFirstFrame));
    json.key("previewLastFrame");
    json.value(double(scene.previewLastFrame));
    json.key("framesPerSecond");
    json.value(double(scene.framesPerSecond));
    json.key("currentTime");
    json.value(double(scene.currentTime));
    json.key("ambientColor");
    json.value(scene.ambientColor);
    json.key("ambientIntensity");
    json.value(double(scene.ambientIntensity));
    json.key("objects");
    json.beginArray();
    for (const auto& object : scene.objects()) {
        json.beginObject();
        json.key("itemId");
        json.value(std::int64_t(object->itemId));
        json.key("itemName");
        json.value(object->itemName);
        json.key("fileName");
        json.value(object->fileName);
        json.key("layerNumber");
        json.value(std::int64_t(object->layerNumber));
        json.key("hidden");
        json.value(object->hidden());
        json.key("hasMotion");
        json.value(object->hasMotion != 0);
        json.key("morphTargetId");
        json.value(std::int64_t(object->morphTargetId));
        json.key("pivot");
        json.value(object->pivot);
        json.key("points");
        json.value(std::int64_t(object->pointCount()));
        json.key("triangles");
        json.value(std::int64_t(object->triangleCount()));
        json.endObject();
    }
    json.endArray();
    json.key("cameras");
    json.beginArray();
    for (const auto& camera : scene.cameras()) {
        json.beginObject();
        json.key("name");
        json.value(camera->name);
        json.key("hasMotion");
        json.value(camera->hasMotion != 0);
        json.key("zoomFactor");
        json.value(double(camera->zoomFactor));
        json.key("targeted");
        json.value(camera->target != nullptr);
        json.endObject();
    }
    json.endArray();
    json.key("lights");
    json.beginArray();
    for (const auto& light : scene.lights()) {
        json.beginObject();
        json.key("name");
        json.value(light->name);
        json.key("color");
        json.value(light->color);
        json.key("intensity");
        json.value(double(light->intensity));
        json.key("lightType");
        json.value(std::int64_t(light->lightType));
        json.key("hasMotion");
        json.value(light->hasMotion != 0);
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
