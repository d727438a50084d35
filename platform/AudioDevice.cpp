#include "platform/AudioDevice.h"

#include "platform/internal/PcmConverter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t kMusicChunkFrames = 256;  // music rendered per step: the position's granularity
constexpr std::size_t kWaveFeedBytes = 4096;    // wave bytes handed to the converter per step
constexpr auto kWaveWaitLimit = std::chrono::seconds(5);
// Marks kept per music: over 20 seconds of 256-frame chunks, more than any
// backend mixes ahead.
constexpr std::size_t kMarksKept = 4096;

std::atomic<std::uint32_t> nextMusicHandle{1};
std::unique_ptr<AudioDevice> installedDevice;
std::atomic<AudioDevice*> currentDevice{nullptr};

struct MusicChannel {
    std::uint32_t handle = 0;
    std::shared_ptr<MusicSource> source;
    PcmConverter converter;
    bool playing = false;
    bool ended = false;
};

// A music's marks by the device frame they were mixed up to, oldest first.
struct MarkHistory {
    struct Mark {
        std::uint64_t frame;
        std::uint32_t mark;
    };
    std::uint32_t handle = 0;
    std::deque<Mark> marks;
};

struct PendingWave {
    int buffer;
    const std::uint8_t* data;
    std::size_t bytes;
    std::size_t offset;
};

std::int16_t clip16(std::int32_t value) { return static_cast<std::int16_t>(std::clamp(value, -32768, 32767)); }

}  // namespace

bool PcmFormat::valid() const
{
    return rate >= 4000 && rate <= 192000 && (bitsPerSample == 8 || bitsPerSample == 16) &&
           (channels == 1 || channels == 2);
}

struct AudioDevice::Mixer {
    bool outputOpen = false;
    bool outputStarted = false;
    PcmFormat outputFormat;
    std::vector<std::unique_ptr<MusicChannel>> musics;

    bool waveOpen = false;
    bool waveHeld = false;
    bool waveArrivedSinceHeld = false;  // a gap only counts once the sound has begun
    WaveDone waveDone;
    PcmConverter waveConverter;
    bool waveFlushed = true;  // the converter holds nothing back
    std::deque<PendingWave> waveQueue;

    // Guarded by marksMutex alone, so the render thread can look up what is
    // heard while a mix holds the device.
    mutable std::mutex marksMutex;
    std::vector<MarkHistory> histories;

    std::vector<std::int32_t> sum;
    std::vector<std::int16_t> voice;
    std::vector<std::int16_t> rendered;
    std::vector<std::uint8_t> narrowed;

    MusicChannel* findMusic(std::uint32_t handle)
    {
        for (auto& music : musics)
            if (music->handle == handle) return music.get();
        return nullptr;
    }

    void renderMusicStep(MusicChannel& music)
    {
        const int channels = outputFormat.channels;
        rendered.resize(kMusicChunkFrames * static_cast<std::size_t>(channels));
        const std::size_t got = music.source->render(rendered.data(), kMusicChunkFrames, channels, outputFormat.rate);
        if (got == 0) {
            music.ended = true;
            music.converter.drain();
            return;
        }
        const std::size_t samples = std::min(got, kMusicChunkFrames) * static_cast<std::size_t>(channels);
        if (outputFormat.bitsPerSample == 16) {
            music.converter.put(rendered.data(), samples * 2);
            return;
        }
        narrowed.resize(samples);
        for (std::size_t i = 0; i < samples; ++i) narrowed[i] = static_cast<std::uint8_t>((rendered[i] >> 8) + 128);
        music.converter.put(narrowed.data(), samples);
    }

    // `mixStart` is the device frame the mix begins at: everything the
    // converter holds is played from there on, so a chunk rendered now ends
    // at mixStart plus what the converter then holds.
    void addMusic(MusicChannel& music, std::size_t frames, std::uint64_t mixStart)
    {
        while (music.converter.availableFrames() < frames && !music.ended) {
            renderMusicStep(music);
            fileMark(music.handle, mixStart + music.converter.availableFrames(), music.source->mark());
        }
        addVoice(music.converter, frames);
    }

    void fileMark(std::uint32_t handle, std::uint64_t frame, std::uint32_t mark)
    {
        std::lock_guard lock(marksMutex);
        for (MarkHistory& history : histories) {
            if (history.handle != handle) continue;
            if (history.marks.size() == kMarksKept) history.marks.pop_front();
            history.marks.push_back({frame, mark});
            return;
        }
        histories.push_back(MarkHistory{handle, {{frame, mark}}});
    }

    void dropMarks(std::uint32_t handle)
    {
        std::lock_guard lock(marksMutex);
        std::erase_if(histories, [handle](const MarkHistory& history) { return history.handle == handle; });
    }

    // Hands queued wave bytes to the converter until it has `frames` frames
    // or the queue is empty; a buffer is done once all its bytes are taken.
    // When the queue runs dry and no writer promises more, the resampler's
    // held-back tail is drained so the end of the sound is heard too.
    void feedWave(std::size_t frames)
    {
        while (waveConverter.availableFrames() < frames && !waveQueue.empty()) {
            PendingWave& front = waveQueue.front();
            const std::size_t step = std::min(kWaveFeedBytes, front.bytes - front.offset);
            waveConverter.put(front.data + front.offset, step);
            waveFlushed = false;
            waveArrivedSinceHeld = true;
            front.offset += step;
            if (front.offset < front.bytes) continue;
            const int buffer = front.buffer;
            waveQueue.pop_front();
            if (waveDone) waveDone(buffer);
        }
        if (waveConverter.availableFrames() < frames && waveQueue.empty() && !waveHeld && !waveFlushed) {
            waveConverter.drain();
            waveFlushed = true;
        }
    }

    bool waveBusy() const { return !waveQueue.empty() || !waveFlushed || waveConverter.availableFrames() > 0; }

    void addVoice(PcmConverter& converter, std::size_t frames)
    {
        voice.resize(frames * kChannels);
        const std::size_t got = converter.take(voice.data(), frames);
        for (std::size_t i = 0; i < got * kChannels; ++i) sum[i] += voice[i];
    }

    void dropWaveQueue()
    {
        while (!waveQueue.empty()) {
            const int buffer = waveQueue.front().buffer;
            waveQueue.pop_front();
            if (waveDone) waveDone(buffer);
        }
        waveConverter.clear();
        waveFlushed = true;
    }
};

AudioDevice::AudioDevice() : mixer_(std::make_unique<Mixer>()) {}

AudioDevice::~AudioDevice()
{
    AudioDevice* self = this;
    currentDevice.compare_exchange_strong(self, nullptr);
}

bool AudioDevice::openOutput(const PcmFormat& format)
{
    std::lock_guard lock(mutex_);
    if (mixer_->outputOpen || !format.valid()) return false;
    mixer_->outputOpen = true;
    mixer_->outputStarted = false;
    mixer_->outputFormat = format;
    volume_ = 100;
    return true;
}

void AudioDevice::startOutput()
{
    std::lock_guard lock(mutex_);
    mixer_->outputStarted = mixer_->outputOpen;
}

void AudioDevice::stopOutput()
{
    std::lock_guard lock(mutex_);
    mixer_->outputStarted = false;
}

void AudioDevice::closeOutput()
{
    std::lock_guard lock(mutex_);
    mixer_->outputOpen = false;
    mixer_->outputStarted = false;
    for (const auto& music : mixer_->musics) mixer_->dropMarks(music->handle);
    mixer_->musics.clear();
}

bool AudioDevice::outputOpen() const
{
    std::lock_guard lock(mutex_);
    return mixer_->outputOpen;
}

void AudioDevice::setMasterVolume(int percent) { volume_ = std::clamp(percent, 0, 100); }

std::uint32_t AudioDevice::addMusic(std::shared_ptr<MusicSource> source)
{
    std::lock_guard lock(mutex_);
    if (!mixer_->outputOpen || !source) return 0;
    auto music = std::make_unique<MusicChannel>();
    if (!music->converter.open(mixer_->outputFormat)) return 0;
    music->handle = nextMusicHandle.fetch_add(1);
    music->source = std::move(source);
    mixer_->musics.push_back(std::move(music));
    return mixer_->musics.back()->handle;
}

void AudioDevice::playMusic(std::uint32_t handle)
{
    std::lock_guard lock(mutex_);
    MusicChannel* music = mixer_->findMusic(handle);
    if (!music) return;
    music->source->rewind();
    music->converter.clear();
    music->ended = false;
    music->playing = true;
    mixer_->dropMarks(handle);
    mixer_->fileMark(handle, framesPlayed_.load(), music->source->mark());
}

void AudioDevice::removeMusic(std::uint32_t handle)
{
    std::lock_guard lock(mutex_);
    auto& musics = mixer_->musics;
    std::erase_if(musics, [handle](const auto& music) { return music->handle == handle; });
    mixer_->dropMarks(handle);
}

bool AudioDevice::musicMarkHeard(std::uint32_t handle, std::uint32_t& mark) const
{
    const std::uint64_t ahead = framesAhead();
    const std::uint64_t played = framesPlayed_.load();
    const std::uint64_t heard = played > ahead ? played - ahead : 0;
    std::lock_guard lock(mixer_->marksMutex);
    for (MarkHistory& history : mixer_->histories) {
        if (history.handle != handle || history.marks.empty()) continue;
        auto& marks = history.marks;
        if (ahead == 0) {
            mark = marks.back().mark;
            return true;
        }
        // Marks before the one heard are of no further use.
        while (marks.size() > 1 && marks[1].frame <= heard) marks.pop_front();
        mark = marks.front().mark;
        return true;
    }
    return false;
}

bool AudioDevice::openWave(const PcmFormat& format, WaveDone done)
{
    std::lock_guard lock(mutex_);
    if (mixer_->waveOpen || !format.valid() || !mixer_->waveConverter.open(format)) return false;
    mixer_->waveOpen = true;
    mixer_->waveFlushed = true;
    mixer_->waveHeld = false;
    mixer_->waveDone = std::move(done);
    return true;
}

bool AudioDevice::queueWave(int buffer, const std::uint8_t* data, std::size_t bytes)
{
    {
        std::lock_guard lock(mutex_);
        if (!mixer_->waveOpen || !data || bytes == 0) return false;
        mixer_->waveQueue.push_back(PendingWave{buffer, data, bytes, 0});
    }
    waveArrived_.notify_all();
    return true;
}

bool AudioDevice::waveBusy() const
{
    std::lock_guard lock(mutex_);
    return mixer_->waveOpen && mixer_->waveBusy();
}

bool AudioDevice::waveStarved() const
{
    std::lock_guard lock(mutex_);
    return mixer_->waveOpen && mixer_->waveHeld && mixer_->waveQueue.empty() &&
           mixer_->waveConverter.availableFrames() == 0;
}

bool AudioDevice::waveReady() const
{
    std::lock_guard lock(mutex_);
    return mixer_->waveOpen && (!mixer_->waveQueue.empty() || mixer_->waveConverter.availableFrames() > 0);
}

void AudioDevice::resetWave()
{
    std::lock_guard lock(mutex_);
    mixer_->dropWaveQueue();
}

void AudioDevice::closeWave()
{
    {
        std::lock_guard lock(mutex_);
        mixer_->dropWaveQueue();
        mixer_->waveOpen = false;
        mixer_->waveHeld = false;
        mixer_->waveDone = nullptr;
        mixer_->waveConverter.reset();
    }
    waveArrived_.notify_all();
}

void AudioDevice::holdForWave(bool held)
{
    {
        std::lock_guard lock(mutex_);
        mixer_->waveHeld = held && mixer_->waveOpen;
        mixer_->waveArrivedSinceHeld = false;
    }
    waveArrived_.notify_all();
}

void AudioDevice::mix(std::int16_t* out, std::size_t frames, bool waitForWave)
{
    const auto started = std::chrono::steady_clock::now();
    std::unique_lock lock(mutex_);
    Mixer& mixer = *mixer_;
    mixer.sum.assign(frames * kChannels, 0);

    if (mixer.outputStarted)
        for (auto& music : mixer.musics)
            if (music->playing) mixer.addMusic(*music, frames, framesPlayed_.load());

    if (mixer.waveOpen) {
        const auto deadline = std::chrono::steady_clock::now() + kWaveWaitLimit;
        mixer.feedWave(frames);
        while (waitForWave && mixer.waveHeld && mixer.waveConverter.availableFrames() < frames) {
            if (waveArrived_.wait_until(lock, deadline) == std::cv_status::timeout) break;
            mixer.feedWave(frames);
        }
        if (mixer.waveHeld && mixer.waveArrivedSinceHeld && mixer.waveConverter.availableFrames() < frames)
            underruns_.fetch_add(1);
        if (mixer.waveOpen) mixer.addVoice(mixer.waveConverter, frames);
    }

    const std::int32_t volume = volume_.load();
    for (std::size_t i = 0; i < frames * kChannels; ++i) out[i] = clip16(mixer.sum[i] * volume / 100);
    framesPlayed_.fetch_add(frames);
    played(out, frames);

    if (!waitForWave) {
        const auto took = std::chrono::steady_clock::now() - started;
        if (took > std::chrono::microseconds(frames * 1000000 / kRate)) underruns_.fetch_add(1);
    }
}

void AudioDevice::played(const std::int16_t*, std::size_t) {}

AudioDevice* audioDevice() { return currentDevice.load(); }

void installAudioDevice(std::unique_ptr<AudioDevice> device)
{
    currentDevice = device.get();
    installedDevice = std::move(device);
}

}  // namespace platform
