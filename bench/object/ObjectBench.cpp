// Time to read objects from memory, our reader against Assimp's importer
// (both triangulating): a grid of 100 000 quads with a UV map and a surface,
// written as LWO2 and as LWO3 (LightWave 2015's framing of the same chunks);
// the same grid cut to 62 500 quads as LWOB (LightWave 5, whose 16-bit point
// indices hold no more), which Assimp refuses; and the largest real objects
// of tests/data of each version. Our reader reads by LightWave's rules, as
// the tools do; the demo's rules read LWO2 alone, as fast.
#include "object/ObjectFileReader.h"
#include "tests/object/Lwo2Grid.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t be32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

formats::Lwo2Bytes surfaceColour()
{
    return formats::Lwo2Bytes().sub("COLR", formats::Lwo2Bytes().vec12(0.5f, 0.6f, 0.7f).vx(0));
}

Bytes grid(std::uint32_t columns, std::uint32_t rows)
{
    return gridObject(
        columns, rows, [](std::uint32_t x, std::uint32_t y) { return 0.5f * float((x * 7 + y * 3) % 5); },
        surfaceColour());
}

// The LWO2 grid in LWO3's framing: the geometry chunks as they are, the
// surface as a nested form whose names lead in a blank-id chunk and whose
// sub-chunks have four-byte lengths.
Bytes asLwo3(const Bytes& lwo2)
{
    formats::Lwo2Bytes chunks;
    for (std::size_t at = 12; at + 8 <= lwo2.size();) {
        const std::string id(lwo2.begin() + long(at), lwo2.begin() + long(at) + 4);
        const std::size_t length = be32(lwo2, at + 4);
        const Bytes data(lwo2.begin() + long(at) + 8, lwo2.begin() + long(at + 8 + length));
        at += 8 + length;
        if (id != "SURF") {
            chunks.id4(id.c_str()).u4(std::uint32_t(data.size())).raw(data);
            continue;
        }
        std::size_t names = 0;
        for (int n = 0; n < 2; ++n) {
            while (data[names] != 0) ++names;
            names += 2 - names % 2;
        }
        formats::Lwo2Bytes surface;
        surface.id4("SURF").id4("    ").u4(std::uint32_t(names)).raw(Bytes(data.begin(), data.begin() + long(names)));
        for (std::size_t p = names; p + 6 <= data.size();) {
            const std::size_t subLength = std::size_t(data[p + 4]) << 8 | data[p + 5];
            surface.raw(Bytes(data.begin() + long(p), data.begin() + long(p) + 4)).u4(std::uint32_t(subLength));
            surface.raw(Bytes(data.begin() + long(p) + 6, data.begin() + long(p + 6 + subLength)));
            p += 6 + subLength;
        }
        chunks.id4("FORM").u4(std::uint32_t(surface.bytes.size())).append(surface);
    }
    return formats::Lwo2Bytes().id4("FORM").u4(std::uint32_t(4 + chunks.bytes.size())).id4("LWO3").append(chunks).bytes;
}

// A grid of quads in LightWave 5's form: surface names, points, polygons
// with 16-bit corners and their surface, and an 8-bit colour.
Bytes lwobGrid(std::uint32_t columns, std::uint32_t rows)
{
    formats::Lwo2Bytes points, polygons;
    for (std::uint32_t y = 0; y <= rows; ++y) {
        for (std::uint32_t x = 0; x <= columns; ++x)
            points.vec12(40.0f * float(x) / float(columns), 25.0f * float(y) / float(rows),
                         0.5f * float((x * 7 + y * 3) % 5));
    }
    for (std::uint32_t y = 0; y < rows; ++y) {
        for (std::uint32_t x = 0; x < columns; ++x) {
            const std::uint32_t a = y * (columns + 1) + x;
            polygons.u2(4)
                .u2(std::uint16_t(a))
                .u2(std::uint16_t(a + columns + 1))
                .u2(std::uint16_t(a + columns + 2))
                .u2(std::uint16_t(a + 1))
                .u2(1);
        }
    }
    const formats::Lwo2Bytes surface =
        formats::Lwo2Bytes().s0("Ground").sub("COLR", formats::Lwo2Bytes().u1(128).u1(153).u1(178).u1(0));
    formats::Lwo2Bytes chunks;
    for (const auto& [id, data] : {std::pair{"SRFS", formats::Lwo2Bytes().s0("Ground")},
                                   {"PNTS", points},
                                   {"POLS", polygons},
                                   {"SURF", surface}})
        chunks.id4(id).u4(std::uint32_t(data.bytes.size())).append(data);
    return formats::Lwo2Bytes().id4("FORM").u4(std::uint32_t(4 + chunks.bytes.size())).id4("LWOB").append(chunks).bytes;
}

Bytes readFile(const std::string& name)
{
    std::ifstream in(std::string(SORVANEL_TEST_DATA "/lightwave/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void ourReader(benchmark::State& state, const Bytes& bytes)
{
    const pack::PackEntry entry = pack::PackEntry::holding("object.lwo", bytes);
    std::size_t triangles = 0;
    for (auto _ : state) {
        object::SceneLists lists;
        if (!object::loadObjectFile(entry, lists, object::ObjectRules::LightWave)) state.SkipWithError("load failed");
        triangles = 0;
        for (const auto& layer : lists.objects()) triangles += layer->triangleCount();
        benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(entry.size));
}

void assimpImporter(benchmark::State& state, const Bytes& bytes)
{
    std::size_t triangles = 0;
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_Triangulate, "lwo");
        if (!scene || scene->mNumMeshes == 0) {
            state.SkipWithError(importer.GetErrorString());
            break;
        }
        triangles = 0;
        for (unsigned i = 0; i < scene->mNumMeshes; ++i) triangles += scene->mMeshes[i]->mNumFaces;
        benchmark::DoNotOptimize(scene);
    }
    state.counters["triangles"] = double(triangles);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

const struct Registered {
    Registered()
    {
        static const Bytes lwo2 = grid(400, 250);
        static const Bytes lwo3 = asLwo3(lwo2);
        static const Bytes lwob = lwobGrid(250, 250);
        static const Bytes realLwo2 = readFile("lwo2/UglyVertexColors.lwo");
        static const Bytes realLwo3 = readFile("lwo3/multipleUVs.lwo");
        static const Bytes realLwob = readFile("lwob/sphere_with_mat_gloss_10pc.lwo");
        const std::pair<const char*, const Bytes*> cases[] = {
            {"grid_lwo2", &lwo2},
            {"grid_lwo3", &lwo3},
            {"grid_lwob", &lwob},
            {"real_lwo2_UglyVertexColors", &realLwo2},
            {"real_lwo3_multipleUVs", &realLwo3},
            {"real_lwob_sphere_with_mat_gloss_10pc", &realLwob},
        };
        for (const auto& [name, bytes] : cases) {
            const Bytes* data = bytes;
            const bool large = std::string(name).rfind("grid", 0) == 0;
            const benchmark::TimeUnit unit = large ? benchmark::kMillisecond : benchmark::kMicrosecond;
            benchmark::RegisterBenchmark((std::string("ourReader/") + name).c_str(), [data](benchmark::State& s) {
                ourReader(s, *data);
            })->Unit(unit);
            benchmark::RegisterBenchmark((std::string("assimpImporter/") + name).c_str(), [data](benchmark::State& s) {
                assimpImporter(s, *data);
            })->Unit(unit);
        }
    }
} registered;

}  // namespace
