// Unpacking throughput: the pack decoder against libbz2's
// BZ2_bzBuffToBuffDecompress, on the same data (the pack stream is libbz2's
// output, reframed), for three corpora of 24 MB each: text (the system's C
// headers), binary (the system's shared libraries) and JPEG pictures.
// Run: cmake --preset bench && cmake --build build-bench --target pack_bench
//      && build-bench/bin/pack_bench   (compare the medians of each pair)
#include "pack/Unpacker.h"
#include "tools/xbq/PackStream.h"

#include <FreeImage.h>
#include <benchmark/benchmark.h>
#include <bzlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;
// 24 x 1048576 = 25 165 824 bytes. File corpora are cut to this size, while the JPEG corpus stops
// at the first whole picture that reaches it.
constexpr std::size_t kCorpusSize = 24u << 20;

// Appends the files under `root` whose name passes `wanted`, in sorted path
// order, until the corpus is full.
Bytes collectFiles(const fs::path& root, bool (*wanted)(const fs::path&))
{
    std::vector<fs::path> paths;
    // With an error code the directory calls report failures here instead of throwing.
    std::error_code code;
    for (auto it = fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, code);
         it != fs::recursive_directory_iterator(); it.increment(code)) {
        // A failed step ends the walk, and the paths found so far are still used.
        if (code) break;
        // Links are skipped because a library often has several names, such as libz.so pointing to
        // libz.so.1, and its bytes would otherwise enter the corpus more than once.
        if (it->is_regular_file(code) && !it->is_symlink(code) && wanted(it->path())) paths.push_back(it->path());
    }
    // Directory order is unspecified; sorting gives the same corpus for the same installed files.
    std::sort(paths.begin(), paths.end());
    Bytes corpus;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        corpus.insert(corpus.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (corpus.size() >= kCorpusSize) break;
    }
    // Cuts the last file at the limit. If the files hold less, the corpus stays smaller, and it is
    // empty when nothing matched.
    corpus.resize(std::min(corpus.size(), kCorpusSize));
    return corpus;
}

bool isHeader(const fs::path& path) { return path.extension() == ".h"; }
// Searches the whole name because versioned libraries such as libz.so.1 have the extension ".1".
bool isSharedLibrary(const fs::path& path) { return path.filename().string().find(".so") != std::string::npos; }

// Photo-like pictures: smooth shapes, texture and sensor noise, saved as
// JPEG at quality 90.
Bytes makeJpegCorpus()
{
    // FreeImage has to be initialised before the first bitmap and shut down after the last. The
    // fixed seed below makes the pictures repeat from run to run.
    FreeImage_Initialise(FALSE);
    std::mt19937 rng(1);
    std::normal_distribution<double> noise(0.0, 6.0);
    Bytes corpus;
    for (int picture = 0; corpus.size() < kCorpusSize; ++picture) {
        const int width = 1024;
        const int height = 768;
        FIBITMAP* bitmap = FreeImage_Allocate(width, height, 24);
        // Shifts the pattern from picture to picture, so the corpus is not one image repeated.
        const double phase = picture * 0.7;
        for (int y = 0; y < height; ++y) {
            BYTE* row = FreeImage_GetScanLine(bitmap, y);
            for (int x = 0; x < width; ++x) {
                const double u = x / 97.0 + phase;
                const double v = y / 61.0 - phase;
                const double shape = std::sin(u) * std::cos(v * 1.3) + std::sin((x + y) / 37.0 + phase * 2);
                const double detail = std::sin(x * 0.9 + y * 0.4) * std::sin(y * 0.7 - x * 0.2);
                for (int c = 0; c < 3; ++c) {
                    // The colour channels differ in texture and brightness: c = 0 gets a third of
                    // the detail and 20 less, c = 2 the full detail and 20 more.
                    const double value = 128 + 60 * shape + 25 * detail * (c + 1) / 3 + noise(rng) + 20 * (c - 1);
                    // Noise can push the value outside 0 to 255, and converting such a double to a
                    // byte would be undefined, hence the clamp first.
                    row[x * 3 + c] = static_cast<BYTE>(std::clamp(value, 0.0, 255.0));
                }
            }
        }
        FIMEMORY* memory = FreeImage_OpenMemory();
        FreeImage_SaveToMemory(FIF_JPEG, bitmap, memory, 90);
        BYTE* data = nullptr;
        DWORD size = 0;
        // The pointer leads into the memory stream's own buffer, so the bytes must be copied
        // before FreeImage_CloseMemory.
        FreeImage_AcquireMemory(memory, &data, &size);
        corpus.insert(corpus.end(), data, data + size);
        FreeImage_CloseMemory(memory);
        FreeImage_Unload(bitmap);
    }
    FreeImage_DeInitialise();
    return corpus;
}

// The same data in three forms: both decoders start from the same compressed content, and their
// output is checked against the original.
struct Corpus {
    std::string name;
    Bytes original;
    Bytes bz2;
    Bytes packStream;
};

// Holds the corpora for the whole run. Adding one may move the others, so every prepare() call
// must come before addresses are handed to the benchmarks.
std::vector<Corpus>& corpora()
{
    static std::vector<Corpus> all;
    return all;
}

// Compresses once and reframes that result, so the two decoders are compared on equal work. Ends
// the program if either step fails.
void prepare(const std::string& name, Bytes original)
{
    // The parameter is moved from here, so the code below reads corpus.original instead.
    Corpus corpus{name, std::move(original), {}, {}};
    std::string error;
    if (!tools::compressBzip2(corpus.original, 9, corpus.bz2, error) ||
        !tools::reframeBzip2(corpus.bz2, corpus.packStream, error)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        std::exit(1);
    }
    std::printf("%-6s %9zu bytes, bz2 %9zu, pack stream %9zu\n", name.c_str(), corpus.original.size(),
                corpus.bz2.size(), corpus.packStream.size());
    corpora().push_back(std::move(corpus));
}

void decodeWithLibBz2(benchmark::State& state, const Corpus* corpus)
{
    // Allocated once outside the loop, so the timings leave out the allocation.
    Bytes out(corpus->original.size());
    for (auto _ : state) {
        // The length goes in as the room available and comes back as the bytes written, so it is
        // set anew for each iteration.
        auto length = static_cast<unsigned>(out.size());
        // The two closing zeros select the faster algorithm, which uses more memory, and no
        // messages.
        const int result =
            BZ2_bzBuffToBuffDecompress(reinterpret_cast<char*>(out.data()), &length,
                                       const_cast<char*>(reinterpret_cast<const char*>(corpus->bz2.data())),
                                       static_cast<unsigned>(corpus->bz2.size()), 0, 0);
        if (result != BZ_OK || length != out.size()) state.SkipWithError("libbz2 failed");
        benchmark::DoNotOptimize(out.data());
    }
    // The contents are compared once after the loop, because a comparison of the whole corpus in
    // each iteration would be timed too; inside, only the result and length are checked.
    if (out != corpus->original) state.SkipWithError("libbz2 output differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus->original.size()));
}

// Keeps the same steps as decodeWithLibBz2, so the difference in time comes from the decoders. A
// change to one loop belongs in the other as well.
void decodeWithPackDecoder(benchmark::State& state, const Corpus* corpus)
{
    Bytes out(corpus->original.size());
    for (auto _ : state) {
        auto length = static_cast<std::uint32_t>(out.size());
        const int result = pack::unpackBuffer(out.data(), &length, corpus->packStream.data(),
                                              static_cast<std::uint32_t>(corpus->packStream.size()));
        if (result != pack::DecodeOk || length != out.size()) state.SkipWithError("pack decoder failed");
        benchmark::DoNotOptimize(out.data());
    }
    if (out != corpus->original) state.SkipWithError("pack decoder output differs");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus->original.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    // Runs before the corpora are built, so the library takes its own flags out of argv first.
    benchmark::Initialize(&argc, argv);
    prepare("text", collectFiles("/usr/include", isHeader));
    prepare("binary", collectFiles("/usr/lib/x86_64-linux-gnu", isSharedLibrary));
    prepare("jpeg", makeJpegCorpus());
    for (const Corpus& corpus : corpora()) {
        using Decode = void (*)(benchmark::State&, const Corpus*);
        const std::pair<std::string, Decode> decoders[] = {{"libbz2/", decodeWithLibBz2},
                                                           {"pack/", decodeWithPackDecoder}};
        // Registers the two decoders of a corpus next to each other. Each runs three times for at
        // least a second and reports only the aggregates, the median among them; the CPU time
        // covers all threads of the process.
        for (const auto& [label, decode] : decoders)
            benchmark::RegisterBenchmark((label + corpus.name).c_str(), decode, &corpus)
                ->Unit(benchmark::kMillisecond)
                ->MeasureProcessCPUTime()
                ->MinTime(1.0)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
