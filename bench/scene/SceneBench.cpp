// Loading and drawing scenes on Mesa (headless EGL):
// - loading and preparing a scene with one grid object of 50 000, 100 000 and
//   200 000 triangles (read, face and vertex normals), expected linear;
// - vertex normals alone, ours against Assimp's smooth-normal step on the
//   same mesh, and against the plain scan of every triangle for every point
//   (quadratic) at smaller sizes;
// - frames per second drawing a static 100 000-triangle scene at 640 x 480.
#include "engine/Engine.h"
#include "engine/Offscreen.h"
#include "gl/Gl.h"
#include "object/ObjectFileReader.h"
#include "pack/ResourcePack.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/Scene.h"
#include "tests/object/Lwo2Grid.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace {

namespace fs = std::filesystem;

// Columns x rows quads of gently rolling ground; 2 triangles each.
std::vector<std::uint8_t> groundObject(std::uint32_t columns, std::uint32_t rows)
{
    const auto height = [=](std::uint32_t x, std::uint32_t y) {
        return 0.5f * std::sin(float(x) / float(columns) * 20) * std::cos(float(y) / float(rows) * 13);
    };
    return gridObject(columns, rows, height,
                      formats::Lwo2Bytes()
                          .sub("COLR", formats::Lwo2Bytes().vec12(0.5f, 0.6f, 0.7f).vx(0))
                          .sub("SMAN", formats::Lwo2Bytes().f4(1.5f)));
}

std::string still(const std::vector<float>& channels)
{
    std::string text;
    for (std::size_t c = 0; c < channels.size(); ++c) {
        text += "Channel " + std::to_string(c) + "\r\n{ Envelope\r\n  1\r\n  Key " + std::to_string(channels[c]) +
                " 0 0 0 0 0 0 0 0\r\n  Behaviors 1 1\r\n}\r\n";
    }
    return text;
}

// The grid seen whole by a camera 40 units in front of it, lit from there.
std::string gridScene()
{
    return "LWSC\r\n3\r\n\r\nFramesPerSecond 30\r\nLoadObjectLayer 1 grid.lwo\r\n" +
           still({0, 0, 0, 0, 0, 0, 1, 1, 1}) +
           "AmbientColor 1 1 1\r\nAmbientIntensity 0.2\r\nAddLight\r\nLightColor 1 1 1\r\n" +
           still({20, 12.5f, 40, 0, 0, 0, 1, 1, 1}) + "AddCamera\r\n" + still({20, 12.5f, -40, 0, 0, 0});
}

// One offscreen engine for the whole run.
engine::Engine& engine()
{
    static engine::Engine* shared = [] {
        auto* created = new engine::Engine();
        if (!engine::openOffscreen(*created, 640, 480)) std::abort();
        return created;
    }();
    return *shared;
}

std::pair<std::uint32_t, std::uint32_t> gridSize(std::int64_t triangles)
{
    const std::uint32_t columns = triangles >= 200000 ? 400 : 250;
    return {columns, std::uint32_t(triangles / 2 / columns)};
}

// A folder holding the scene and its grid of the given triangle count, opened as the pack.
const pack::ResourcePack& gridPack(std::int64_t triangles)
{
    static std::map<std::int64_t, std::unique_ptr<pack::ResourcePack>> packs;
    auto& pack = packs[triangles];
    if (!pack) {
        const fs::path folder = fs::temp_directory_path() / ("scene-bench-" + std::to_string(triangles));
        fs::create_directories(folder);
        const auto [columns, rows] = gridSize(triangles);
        const std::vector<std::uint8_t> grid = groundObject(columns, rows);
        std::ofstream(folder / "grid.lwo", std::ios::binary)
            .write(reinterpret_cast<const char*>(grid.data()), long(grid.size()));
        std::ofstream(folder / "grid.lws", std::ios::binary) << gridScene();
        const char* names[] = {"grid.lws", "grid.lwo"};
        pack = std::make_unique<pack::ResourcePack>();
        if (!pack->open(pack::LooseFiles, folder.string().c_str(), names, 2)) std::abort();
    }
    return *pack;
}

pack::PackEntry gridEntry(std::int64_t triangles)
{
    const auto [columns, rows] = gridSize(triangles);
    return pack::PackEntry::holding("grid.lwo", groundObject(columns, rows));
}

void BM_LoadScene(benchmark::State& state)
{
    engine();
    const pack::ResourcePack& pack = gridPack(state.range(0));
    for (auto _ : state) {
        scene::Scene scene(&engine());
        if (!scene.load(pack, "grid.lws")) state.SkipWithError("load failed");
        scene.release();
    }
    state.SetComplexityN(state.range(0));
    state.counters["triangles"] = double(state.range(0));
}
BENCHMARK(BM_LoadScene)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_VertexNormals(benchmark::State& state)
{
    object::SceneLists lists;
    object::loadObjectFile(gridEntry(state.range(0)), lists);
    object::MeshObject& grid = *lists.objects()[0];
    for (auto _ : state) {
        grid.prepare();
        benchmark::DoNotOptimize(grid.points.data());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VertexNormals)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Assimp's smooth vertex normals (position-matched, 175 degree limit) on the
// same mesh, regenerated each time.
void BM_AssimpVertexNormals(benchmark::State& state)
{
    const pack::PackEntry entry = gridEntry(state.range(0));
    Assimp::Importer importer;
    if (!importer.ReadFileFromMemory(entry.bytes.data(), entry.size, aiProcess_Triangulate, "lwo")) {
        state.SkipWithError(importer.GetErrorString());
        return;
    }
    for (auto _ : state) {
        const aiScene* scene = importer.ApplyPostProcessing(aiProcess_GenSmoothNormals | aiProcess_ForceGenNormals);
        benchmark::DoNotOptimize(scene);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AssimpVertexNormals)->Arg(50000)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);

// Every triangle scanned for every point: the cost the fast normals avoid.
void BM_PlainScanNormals(benchmark::State& state)
{
    object::SceneLists lists;
    object::loadObjectFile(gridEntry(state.range(0)), lists);
    object::MeshObject& grid = *lists.objects()[0];
    grid.prepare();
    for (auto _ : state) {
        for (object::MeshPoint& point : grid.points) {
            std::array<float, 3> sum{};
            std::uint32_t count = 0;
            for (const object::MeshTriangle& t : grid.triangles) {
                if (t.corners[0] != &point && t.corners[1] != &point && t.corners[2] != &point) continue;
                for (int axis = 0; axis < 3; ++axis) sum[axis] += t.faceNormal[axis];
                ++count;
            }
            benchmark::DoNotOptimize(sum);
            benchmark::DoNotOptimize(count);
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PlainScanNormals)->Arg(12500)->Arg(25000)->Arg(50000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_DrawStaticScene(benchmark::State& state)
{
    engine::Engine& gl = engine();
    scene::Scene scene(&gl);
    if (!scene.load(gridPack(state.range(0)), "grid.lws")) {
        state.SkipWithError("load failed");
        return;
    }
    gl.clear(engine::ClearMode::ColorAndDepth);
    scene.render(0.0f);  // compiles the display list
    gl::Finish();
    for (auto _ : state) {
        gl.clear(engine::ClearMode::ColorAndDepth);
        scene.render(0.0f);
        gl::Finish();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    scene.release();
}
BENCHMARK(BM_DrawStaticScene)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
