// playtrack: plays a tracker module (ModulePlayer) or an MP3 (Mp3Player) from
// a file or a pack entry, on the sound card or offline into a WAV file, and
// can print the module position at every row change.
#include "args/Args.h"
#include "audio/ModulePlayer.h"
#include "audio/Mp3Player.h"
#include "pack/ResourcePack.h"
#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessAudio.h"
#include "tools/common/ToolFiles.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace tools {
namespace {

constexpr int kExitFailure = 1;
constexpr std::size_t kOfflineStep = 64;  // frames pulled per step offline: the position's time resolution
constexpr auto kRealTimePoll = std::chrono::milliseconds(2);
constexpr auto kOfflineWait = std::chrono::microseconds(200);  // offline: waiting for the decoder

struct Options {
    std::string track;  // file path, or entry name with --data
    std::string data;
    std::string wav;
    double seconds = -1.0;
    bool positions = false;
};

constexpr args::Option<Options> kOptions[] = {
    {"--data", "PACK|DIR", "take ENTRY from a resource pack, or from a folder of loose files",
     args::text<&Options::data>},
    {"--wav", "OUT",
     "render offline, as fast as possible, into a 44100 Hz 16-bit stereo WAV file\n"
     "(the same bytes however busy the machine is)",
     args::text<&Options::wav>},
    {"--seconds", "S", "stop after S seconds of sound, 0 to 1000000 (a module otherwise plays once through)",
     [](Options& o, std::string_view v) {
         return args::readNumber(v, o.seconds) && o.seconds >= 0 && o.seconds <= 1e6;
     }},
    {"--positions", "", "print 'SECONDS ORDER ROW' at every row change of a module", args::flag<&Options::positions>},
};
constexpr std::string_view kForms[] = {"[--wav OUT] [--seconds S] [--positions] [--] FILE",
                                       "--data PACK|DIR [--wav OUT] [--seconds S] [--positions] [--] ENTRY"};
constexpr args::Program<Options> kProgram{
    "playtrack",
    kForms,
    kOptions,
    {"track", 1, 1},
    "  FILE, ENTRY      a tracker module (.it, .s3m, .mo3, ...) or an MP3 track (.mp3)"};

int fail(const std::string& subject, const std::string& reason)
{
    std::fprintf(stderr, "playtrack: %s: %s\n", subject.c_str(), reason.c_str());
    return kExitFailure;
}

bool isMp3Name(const std::string& name)
{
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".mp3";
}

bool readFileEntry(const std::string& path, pack::PackEntry& entry)
{
    std::string reason;
    if (tools::readFileEntry(path, path, entry, reason)) return true;
    fail(path, reason);
    return false;
}

// Why the pack did not load the track: the reason of the file itself for a
// folder or a pack that cannot be read, else the entry.
std::string packProblem(const Options& options, bool folder)
{
    std::vector<std::uint8_t> bytes;
    std::string reason;
    const std::string path = folder ? (fs::path(options.data) / options.track).string() : options.data;
    if (!tools::readWholeFile(path, bytes, reason)) return folder ? options.track + ": " + reason : reason;
    return "entry " + options.track + " is missing or damaged";
}

// The track's bytes: a file, or an entry of the pack (which stays open in `pack`).
const pack::PackEntry* findTrack(const Options& options, pack::PackEntry& file, pack::ResourcePack& pack)
{
    if (options.data.empty()) return readFileEntry(options.track, file) ? &file : nullptr;
    std::error_code code;
    const bool folder = fs::is_directory(options.data, code);
    if (!folder && !fs::exists(options.data, code)) {
        fail(options.data, "no such pack or folder");
        return nullptr;
    }
    const char* names[] = {options.track.c_str()};
    if (!pack.open(folder ? pack::LooseFiles : pack::PackFile, options.data.c_str(), names, 1)) {
        fail(options.data, packProblem(options, folder));
        return nullptr;
    }
    const pack::PackEntry* entry = pack.find(options.track);
    if (!entry) fail(options.data, "no entry " + options.track);
    return entry;
}

// The device: offline into the WAV file, else the sound card, else a silent
// real-time stand-in.
platform::HeadlessAudioDevice* installDevice(const Options& options, bool& ok)
{
    ok = true;
    std::string error;
    if (!options.wav.empty()) {
        auto device = platform::HeadlessAudioDevice::create({true, options.wav}, error);
        ok = device != nullptr;
        if (!ok) fail(options.wav, "cannot write: " + error);
        platform::HeadlessAudioDevice* pulled = device.get();
        platform::installAudioDevice(std::move(device));
        return pulled;
    }
    auto card = platform::createSoundCardDevice(error);
    if (card) {
        platform::installAudioDevice(std::move(card));
        return nullptr;
    }
    std::fprintf(stderr, "playtrack: no audio device (%s); playing silently\n", error.c_str());
    auto silent = platform::HeadlessAudioDevice::create({}, error);
    platform::installAudioDevice(std::move(silent));
    return nullptr;
}

// Sound played since `origin`, and one step more of it: pulled offline, or
// waited for in real time.
class Progress {
public:
    Progress(platform::HeadlessAudioDevice* offline, std::uint64_t limit)
        : device_(*platform::audioDevice()), offline_(offline), origin_(device_.framesPlayed()), limit_(limit)
    {
    }

    std::uint64_t played() const { return device_.framesPlayed() - origin_; }
    bool due() const { return played() < limit_; }
    void advance()
    {
        if (offline_)
            offline_->pull(static_cast<std::size_t>(std::min<std::uint64_t>(kOfflineStep, limit_ - played())));
        else
            std::this_thread::sleep_for(kRealTimePoll);
    }

private:
    platform::AudioDevice& device_;
    platform::HeadlessAudioDevice* offline_;
    std::uint64_t origin_;
    std::uint64_t limit_;
};

// One "SECONDS ORDER ROW" line, flushed so that it can be followed live.
bool printPosition(double seconds, int order, int row, std::string& reason)
{
    char line[64];
    std::snprintf(line, sizeof line, "%.3f %d %d\n", seconds, order, row);
    return tools::writeStandardOutput(line, reason);
}

double secondsOf(std::uint64_t frames) { return static_cast<double>(frames) / platform::AudioDevice::kRate; }

int playModule(const Options& options, const pack::PackEntry& entry, platform::HeadlessAudioDevice* offline,
               std::uint64_t limit)
{
    engine::EngineSettings settings{};
    engine::defaultSettings(settings);
    audio::ModulePlayer player;
    if (!player.init(settings)) return fail(options.track, "cannot open the audio output");
    player.load(entry);
    if (player.handle() == 0) {
        player.freeOutput();
        return fail(options.track, "not a module libopenmpt can read");
    }
    player.play();
    int lastOrder = -1, lastRow = -1;
    std::string reason;  // why the positions could not be written
    const bool once = options.seconds < 0;
    for (Progress progress(offline, limit); progress.due(); progress.advance()) {
        int order = 0, row = 0;
        player.position(order, row);
        if (once && player.playedThrough()) break;
        if (order != lastOrder || row != lastRow) {
            if (options.positions && !printPosition(secondsOf(progress.played()), order, row, reason)) break;
            lastOrder = order;
            lastRow = row;
        }
    }
    player.stop();
    player.freeMusic();
    player.freeOutput();
    if (reason.empty()) return 0;
    std::fprintf(stderr, "playtrack: %s\n", reason.c_str());
    return kExitFailure;
}

// Offline, sound advances only as it is pulled, so real time does not count:
// before each step the render waits for the player's streaming thread to
// have queued sound, and ends where the player ended. The file then holds the
// same samples however busy the machine is: the decoder's, batch for batch.
bool mp3SoundDue(const audio::Mp3Player& player, const platform::AudioDevice& device, bool offline)
{
    if (!offline) return player.state() == audio::Mp3Player::Playing || device.waveBusy();
    while (player.state() == audio::Mp3Player::Playing && !device.waveReady())
        std::this_thread::sleep_for(kOfflineWait);
    return device.waveReady();
}

int playMp3(const Options& options, const pack::PackEntry& entry, platform::HeadlessAudioDevice* offline,
            std::uint64_t limit)
{
    const platform::AudioDevice& device = *platform::audioDevice();
    audio::Mp3Player player;
    if (!player.load(&entry)) return fail(options.track, "no MPEG audio frame found, or the output cannot play it");
    player.start();
    for (Progress progress(offline, limit); progress.due(); progress.advance())
        if (!mp3SoundDue(player, device, offline != nullptr)) break;
    player.release();
    return 0;
}

// Plays the one track given, from its file or from the pack --data names.
int play(Options options, const std::vector<std::string>& tracks)
{
    options.track = tracks.front();

    pack::PackEntry file;
    pack::ResourcePack pack;
    const pack::PackEntry* entry = tools::findTrack(options, file, pack);
    if (!entry) return tools::kExitFailure;

    bool deviceOk = false;
    platform::HeadlessAudioDevice* offline = tools::installDevice(options, deviceOk);
    if (!deviceOk) return tools::kExitFailure;

    const std::uint64_t limit =
        options.seconds >= 0 ? static_cast<std::uint64_t>(std::llround(options.seconds * platform::AudioDevice::kRate))
                             : std::numeric_limits<std::uint64_t>::max();
    const int result = tools::isMp3Name(entry->name) ? tools::playMp3(options, *entry, offline, limit)
                                                     : tools::playModule(options, *entry, offline, limit);
    const bool written = !offline || offline->finish();
    platform::installAudioDevice(nullptr);
    pack.close();
    if (result == 0 && !written) return tools::fail(options.wav, "writing failed");
    return result;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) { return args::run(tools::kProgram, argc, argv, tools::play); }
