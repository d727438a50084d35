// Time to read one LWO2 object of 200 000 triangles (100 000 quads with a
// UV map and a surface) from memory: our reader against Assimp's importer,
// both triangulating.
#include "object/ObjectFileReader.h"
#include "tests/object/Lwo2Grid.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

namespace {

// 400 x 250 cells give the 100 000 quads, and each quad splits into two triangles.
constexpr std::uint32_t kColumns = 400;
constexpr std::uint32_t kRows = 250;

// Built on the first call and then shared, so both readers get identical bytes.
const std::vector<std::uint8_t>& object()
{
    // The callback yields 0 to 2 in steps of 0.5: x = 1, y = 0 gives 7 % 5 = 2, hence 1.0.
    static const std::vector<std::uint8_t> bytes = gridObject(
        kColumns, kRows, [](std::uint32_t x, std::uint32_t y) { return 0.5f * float((x * 7 + y * 3) % 5); },
        formats::Lwo2Bytes().sub("COLR", formats::Lwo2Bytes().vec12(0.5f, 0.6f, 0.7f).vx(0)));
    return bytes;
}

void ourReader(benchmark::State& state)
{
    const pack::PackEntry entry = pack::PackEntry::holding("grid.lwo", object());
    std::size_t triangles = 0;
    for (auto _ : state) {
        // New lists for each iteration, so no object carries over from the last one; freeing them
        // is part of the measured time.
        object::SceneLists lists;
        if (!object::loadObjectFile(entry, lists)) state.SkipWithError("load failed");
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
        // The importer owns the scene it returns, so the scene is freed with it at the end of each
        // iteration, inside the measured time.
        Assimp::Importer importer;
        // Data in memory has no file name, so the "lwo" hint tells Assimp which format to try.
        const aiScene* scene =
            importer.ReadFileFromMemory(object().data(), object().size(), aiProcess_Triangulate, "lwo");
        if (!scene || scene->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        triangles = 0;
        // An import may be split into several meshes, so their faces are added up to compare with
        // the triangle count of our reader.
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) triangles += scene->mMeshes[i]->mNumFaces;
        benchmark::DoNotOptimize(scene);
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(object().size()));
}

BENCHMARK(ourReader)->Unit(benchmark::kMillisecond);
BENCHMARK(assimpImporter)->Unit(benchmark::kMillisecond);

}  // namespace
