// Plays module music on the audio device for a minute while the render
// thread (and every other core) is saturated, and reports how many times the
// device could not be fed in time. Target: none.
//
//   audio_soak [--module FILE] [benchmark flags]
// The device is the sound card through SDL (SDL_AUDIODRIVER=dummy drains it
// in real time without one), or the headless real-time device when SDL has
// none. Without --module a small built-in module loops.
#include "audio/ModulePlayer.h"
#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessAudio.h"
#include "tests/audio/ModuleFixture.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

namespace {

std::vector<std::uint8_t> moduleBytes;
constexpr auto kSoak = std::chrono::seconds(60);

pack::PackEntry moduleEntry() { return pack::PackEntry::holding("soak", moduleBytes); }

// Busy work standing in for a render thread that never waits.
void spin(const std::atomic<bool>& running, std::atomic<double>& sink)
{
    double x = 1.0;
    while (running.load(std::memory_order_relaxed))
        for (int i = 0; i < 10000; ++i) x = std::sin(x) + 1.0;
    sink = x;
}

void BM_MusicUnderSaturatedRenderThread(benchmark::State& state)
{
    std::string whyNot;
    std::unique_ptr<platform::AudioDevice> device = platform::createSoundCardDevice(whyNot);
    const bool soundCard = device != nullptr;
    if (!device) device = platform::HeadlessAudioDevice::create({}, whyNot);
    platform::AudioDevice* raw = device.get();
    platform::installAudioDevice(std::move(device));

    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    const pack::PackEntry entry = moduleEntry();
    for (auto _ : state) {
        audio::ModulePlayer player;
        player.init(settings);
        player.load(entry);
        if (player.handle() == 0) {
            state.SkipWithError("the module cannot be loaded");
            break;
        }
        player.play();
        const std::uint64_t underrunsBefore = raw->underruns();
        const std::uint64_t framesBefore = raw->framesPlayed();
        std::atomic<bool> running{true};
        std::atomic<double> sink{0};
        std::vector<std::thread> others;
        for (unsigned i = 1; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            others.emplace_back(spin, std::cref(running), std::ref(sink));
        // This thread is the saturated render thread.
        const auto end = std::chrono::steady_clock::now() + kSoak;
        double x = 1.0;
        while (std::chrono::steady_clock::now() < end)
            for (int i = 0; i < 10000; ++i) x = std::sin(x) + 1.0;
        running = false;
        for (auto& thread : others) thread.join();
        benchmark::DoNotOptimize(x);
        state.counters["underruns"] = static_cast<double>(raw->underruns() - underrunsBefore);
        state.counters["seconds_played"] =
            static_cast<double>(raw->framesPlayed() - framesBefore) / platform::AudioDevice::kRate;
        state.counters["sound_card"] = soundCard ? 1 : 0;
        player.stop();
        player.freeMusic();
        player.freeOutput();
    }
    platform::installAudioDevice(nullptr);
}
BENCHMARK(BM_MusicUnderSaturatedRenderThread)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

bool readModule(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    moduleBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !moduleBytes.empty();
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--module") == 0 && i + 1 < argc) {
            if (!readModule(argv[++i])) {
                std::fprintf(stderr, "audio_soak: %s: cannot read the module\n", argv[i]);
                return 1;
            }
            continue;
        }
        rest.push_back(argv[i]);
    }
    if (moduleBytes.empty()) {
        TinySong song;
        song.rowsPerPattern = 64;
        moduleBytes = writeIt(song);
    }
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
