#include "audio/ModulePlayer.h"

#include "audio/LoadAhead.h"
#include "pack/MadeAhead.h"
#include "platform/AudioDevice.h"

#include <libopenmpt/libopenmpt.hpp>

#include <atomic>
#include <new>
#include <ostream>

namespace audio {

// A loaded module as a music source of the audio device. The libopenmpt
// module is not thread-safe: once handed to the device it is only touched
// with the device's mixer held (render, rewind); the position is published
// through one atomic word after every read, so the render thread reads it
// without touching the module.
class ModuleSource : public platform::MusicSource {
public:
    ModuleSource(const std::uint8_t* data, std::size_t size) : module_(data, size, silent_)
    {
        // At the end of the song libopenmpt reports it once and then carries
        // on from the song's loop start: the music plays until its output is
        // stopped, following the module's own jumps back, and the end of each
        // pass is counted.
        module_.set_repeat_count(0);
        module_.ctl_set_text("play.at_end", "continue");
        // No dither: the same module renders to the same samples every time,
        // which keeps captures reproducible.
        module_.ctl_set_integer("dither", 0);
        publish();
    }

    std::size_t render(std::int16_t* samples, std::size_t frames, int channels, int rate) override
    {
        std::size_t got = 0;
        int emptyReads = 0;
        while (got < frames && emptyReads < 2) {
            std::int16_t* at = samples + got * static_cast<std::size_t>(channels);
            const std::size_t read = channels == 2 ? module_.read_interleaved_stereo(rate, frames - got, at)
                                                   : module_.read(rate, frames - got, at);
            if (read == 0) {
                if (emptyReads++ == 0) passes_.fetch_add(1, std::memory_order_release);
                continue;
            }
            emptyReads = 0;
            got += read;
        }
        publish();
        return got;
    }

    void rewind() override
    {
        module_.set_position_seconds(0.0);
        passes_ = 0;
        publish();
    }

    // Order in the low 16 bits, row in the high 16 bits.
    std::uint32_t position() const { return position_.load(std::memory_order_acquire); }
    std::uint32_t mark() const override { return position(); }
    int passes() const { return passes_.load(std::memory_order_acquire); }

private:
    void publish()
    {
        const auto order = static_cast<std::uint32_t>(module_.get_current_order()) & 0xFFFFu;
        const auto row = static_cast<std::uint32_t>(module_.get_current_row()) & 0xFFFFu;
        position_.store(order | row << 16, std::memory_order_release);
    }

    std::ostream silent_{nullptr};  // libopenmpt's log; the demo reports nothing
    openmpt::module module_;
    std::atomic<std::uint32_t> position_{0};
    std::atomic<int> passes_{0};
};

namespace {

std::shared_ptr<ModuleSource> readModule(const pack::PackEntry& entry)
{
    if (!entry.present || !entry.data() || entry.size == 0 || entry.size > entry.bytes.size()) return nullptr;
    try {
        return std::make_shared<ModuleSource>(entry.data(), entry.size);
    } catch (...) {
        // libopenmpt reports a file it cannot read with an exception; the
        // player then simply has no music.
        return nullptr;
    }
}

// The modules loadAhead keeps. A module plays on from where it stands, so
// each serves one load.
using LoadedAheadStore = pack::MadeAheadStore<ModuleSource>;

LoadedAheadStore& loadedAhead()
{
    static LoadedAheadStore store;
    return store;
}

std::shared_ptr<ModuleSource> loadModule(const pack::PackEntry& entry)
{
    if (std::shared_ptr<ModuleSource> module = loadedAhead().take(entry)) return module;
    return readModule(entry);
}

}  // namespace

void loadAhead(const pack::PackEntry& entry)
{
    try {
        if (std::shared_ptr<ModuleSource> module = readModule(entry)) loadedAhead().keep(entry, std::move(module));
    } catch (const std::bad_alloc&) {
        // Not kept: the load reads it again.
    }
}

void dropLoadedAhead() { loadedAhead().clear(); }

ModulePlayer::ModulePlayer() = default;

ModulePlayer::~ModulePlayer() { freeMusic(); }

bool ModulePlayer::init(const engine::Engine& engine) { return init(engine.settings()); }

bool ModulePlayer::init(const engine::EngineSettings& settings)
{
    if (initialised_) return true;
    platform::AudioDevice* device = platform::audioDevice();
    if (!device) return false;
    const platform::PcmFormat format{settings.sampleRate, settings.sound16Bit ? 16 : 8, settings.soundStereo ? 2 : 1};
    if (!device->openOutput(format)) return false;
    device->startOutput();
    initialised_ = true;
    return true;
}

bool ModulePlayer::load(const pack::PackEntry& entry)
{
    freeMusic();
    loadFailed_ = false;
    platform::AudioDevice* device = platform::audioDevice();
    if (!device || !device->outputOpen()) return true;
    std::shared_ptr<ModuleSource> music = loadModule(entry);
    if (music) handle_ = device->addMusic(music);
    if (handle_ != 0) music_ = std::move(music);
    loadFailed_ = handle_ == 0;
    return true;
}

bool ModulePlayer::play()
{
    if (platform::AudioDevice* device = platform::audioDevice(); device && handle_ != 0) device->playMusic(handle_);
    return true;
}

void ModulePlayer::position(int& order, int& row) const
{
    // The position of the sound being heard, which a device that mixes well
    // ahead files with the frames it mixed; before the music plays, where it stands.
    std::uint32_t word = 0;
    platform::AudioDevice* device = platform::audioDevice();
    if (music_ && !(device && handle_ != 0 && device->musicMarkHeard(handle_, word))) word = music_->position();
    order = static_cast<int>(word & 0xFFFFu);
    row = static_cast<int>(word >> 16);
}

bool ModulePlayer::playedThrough() const { return music_ && music_->passes() > 0; }

void ModulePlayer::freeMusic()
{
    if (platform::AudioDevice* device = platform::audioDevice(); device && handle_ != 0) device->removeMusic(handle_);
    handle_ = 0;
    music_.reset();
}

void ModulePlayer::stop() { stopAudioOutput(); }

void ModulePlayer::freeOutput() { releaseAudioOutput(); }

void setOutputVolume(int percent)
{
    if (platform::AudioDevice* device = platform::audioDevice()) device->setMasterVolume(percent);
}

void stopAudioOutput()
{
    if (platform::AudioDevice* device = platform::audioDevice()) device->stopOutput();
}

void releaseAudioOutput()
{
    if (platform::AudioDevice* device = platform::audioDevice()) device->closeOutput();
}

}  // namespace audio
