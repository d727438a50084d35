// lwinfo FILE.lwo: reads a LightWave object file with the demo's own object
// reader and prints its layers, surfaces and image clips as JSON.
#include "JsonWriter.h"

#include <ObjectFileReader.h>
#include <ObjectTrace.h>
#include <PackEntry.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

constexpr const char* kUsage = "usage: lwinfo [--trace] FILE.lwo\n";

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

}  // namespace

int main(int argc, char** argv)
{
    bool trace = false;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--trace") {
            trace = true;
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
