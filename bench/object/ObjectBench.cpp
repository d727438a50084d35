// Time to read one LWO2 object of 200 000 triangles (100 000 quads with a
// UV map and a surface) from memory: our reader against Assimp's importer,
// both triangulating.
#include "Lwo2Writer.h"

#include <ObjectFileReader.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

namespace {

constexpr std::uint32_t kColumns = 400;
constexpr std::uint32_t kRows = 250;

std::vector<std::uint8_t> gridObject()
{
    std::vector<std::array<float, 3>> points;
    std::vector<std::pair<std::uint32_t, std::array<float, 2>>> uv;
    for (std::uint32_t y = 0; y <= kRows; ++y) {
        for (std::uint32_t x = 0; x <= kColumns; ++x) {
            const float u = float(x) / kColumns;
            const float v = float(y) / kRows;
            points.push_back({u * 40, v * 25, 0.5f * float((x * 7 + y * 3) % 5)});
            uv.push_back({std::uint32_t(points.size() - 1), {u, v}});
        }
    }
    std::vector<Lwo2Writer::Polygon> quads;
    std::vector<std::pair<std::uint32_t, std::uint16_t>> tags;
    for (std::uint32_t y = 0; y < kRows; ++y) {
        for (std::uint32_t x = 0; x < kColumns; ++x) {
            const std::uint32_t a = y * (kColumns + 1) + x;
            quads.push_back({a, a + kColumns + 1, a + kColumns + 2, a + 1});
            tags.push_back({std::uint32_t(tags.size()), 0});
        }
    }
    return Lwo2Writer()
        .tags({"Ground"})
        .layer(0, 0, {0, 0, 0}, "grid")
        .points(points)
        .uvMap("uv", uv)
        .polygons(quads)
        .polygonTags(tags)
        .surface("Ground", Lwo2Bytes().sub("COLR", Lwo2Bytes().vec12(0.5f, 0.6f, 0.7f).vx(0)))
        .file();
}

const std::vector<std::uint8_t>& object()
{
    static const std::vector<std::uint8_t> bytes = gridObject();
    return bytes;
}

void ourReader(benchmark::State& state)
{
    PackEntry entry;
    entry.name = "grid.lwo";
    entry.bytes = object();
    entry.size = std::uint32_t(object().size());
    entry.bytes.resize(entry.size + PackEntry::kZeroPadding);
    entry.present = true;
    std::size_t triangles = 0;
    for (auto _ : state) {
        SceneLists lists;
        if (!loadObjectFile(entry, lists)) state.SkipWithError("load failed");
        triangles = lists.objects()[0]->triangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(entry.size));
}

void assimpImporter(benchmark::State& state)
{
    std::size_t triangles = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene =
            importer.ReadFileFromMemory(object().data(), object().size(), aiProcess_Triangulate, "lwo");
        if (!scene || scene->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        triangles = 0;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) triangles += scene->mMeshes[i]->mNumFaces;
        benchmark::DoNotOptimize(scene);
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(object().size()));
}

BENCHMARK(ourReader)->Unit(benchmark::kMillisecond);
BENCHMARK(assimpImporter)->Unit(benchmark::kMillisecond);

}  // namespace
