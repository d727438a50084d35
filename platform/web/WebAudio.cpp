#include "platform/web/WebAudio.h"

#include "platform/web/WebBridge.h"

#include <algorithm>

namespace platform {

namespace {

// Real time: the mixing thread keeps about 250 ms of sound ahead of the
// worklet. It shares two cores with the software renderer and the page, the
// first mix of a module takes up to about 60 ms in the browser, and a busy
// machine takes the processor from a worker for a tenth of a second and more
// now and then; a short lead played those as gaps. The lead costs nothing in
// timing: the module position is the one being heard, not the one mixed.
// While the intro's MP3 voice waits for its streaming thread the lead may
// shrink to kStarvedLeadFrames rather than mix a gap. The test mode's ring
// holds about three seconds, so a show drawn faster than real time waits rarely.
constexpr std::size_t kRealTimeRingFrames = 32768;
constexpr std::size_t kRealTimeLeadFrames = 11025;
constexpr std::size_t kStarvedLeadFrames = 2646;
// A sound that begins after silence (the intro's track, a module after a
// quiet moment) is not held back behind the silence mixed ahead: the silence
// not yet heard is dropped and the sound starts this far ahead of the worklet.
constexpr std::size_t kRestartLeadFrames = 1024;
constexpr std::size_t kPulledRingFrames = 1 << 17;
constexpr std::size_t kBlockFrames = 256;
constexpr auto kTick = std::chrono::milliseconds(2);
constexpr auto kIdleTick = std::chrono::milliseconds(5);
// A page whose sound is held (no audio context running) does not take the
// sound: a pulled block waits at most this long for room, then is dropped.
constexpr auto kRoomWaitLimit = std::chrono::seconds(2);

enum Index { Read = 0, Written = 1, Gaps = 2, Latency = 3 };

}  // namespace

std::unique_ptr<WebAudioDevice> WebAudioDevice::create(bool pulled)
{
    std::unique_ptr<WebAudioDevice> device(new WebAudioDevice(pulled));
    web::attachAudioRing(device->ring_.data(), device->ring_.size() / kChannels, device->indices_);
    if (!pulled) {
        device->running_ = true;
        device->thread_ = std::thread([raw = device.get()] { raw->mixInRealTime(); });
    }
    return device;
}

WebAudioDevice::WebAudioDevice(bool pulled)
    : pulled_(pulled), ring_((pulled ? kPulledRingFrames : kRealTimeRingFrames) * kChannels, 0)
{
}

WebAudioDevice::~WebAudioDevice()
{
    finish();
    web::detachAudioRing();
}

void WebAudioDevice::finish()
{
    running_ = false;
    if (thread_.joinable()) thread_.join();
}

std::size_t WebAudioDevice::ringFill() const
{
    return static_cast<std::uint32_t>(indices_[Written].load() - indices_[Read].load());
}

std::uint64_t WebAudioDevice::framesAhead() const
{
    // Pulled, each video frame's sound belongs to that frame, as in a
    // capture, however long it then waits in the ring for the worklet.
    if (pulled_) return 0;
    const std::uint64_t played = framesPlayed();
    const std::uint64_t accounted = std::min(accounted_.load(), played);
    // Dropped sound counts as heard when it is dropped.
    if (!web::soundHeard()) return played - accounted;
    const auto latency = static_cast<std::uint64_t>(std::max(indices_[Latency].load(), 0));
    return played - accounted + ringFill() + latency;
}

// Mixes `frames` frames straight into the ring, wrapping at its end; the
// caller has made sure they fit.
void WebAudioDevice::writeToRing(std::size_t frames, bool waitForWave)
{
    const std::size_t capacity = ring_.size() / kChannels;
    block_.resize(frames * kChannels);
    mix(block_.data(), frames, waitForWave);
    if (!pulled_) skipSilenceAhead();
    const auto written = static_cast<std::uint32_t>(indices_[Written].load());
    for (std::size_t i = 0; i < frames; ++i) {
        const std::size_t slot = (written + i) % capacity;
        ring_[slot * kChannels] = block_[i * kChannels];
        ring_[slot * kChannels + 1] = block_[i * kChannels + 1];
    }
    indices_[Written].fetch_add(static_cast<std::int32_t>(frames));
    accounted_.fetch_add(frames);
}

// Real time, with a block just mixed: when it is the first sound after a
// silence that reaches back past what the worklet is playing, the silence
// still ahead of the worklet is given up (the worklet only ever reads up to
// the written mark, and never more than a quantum at a time).
void WebAudioDevice::skipSilenceAhead()
{
    const bool silent = std::all_of(block_.begin(), block_.end(), [](std::int16_t sample) { return sample == 0; });
    const auto written = static_cast<std::uint32_t>(indices_[Written].load());
    if (silent) {
        if (!silenceRuns_) silenceFrom_ = written;
        silenceRuns_ = true;
        return;
    }
    const bool wasSilent = silenceRuns_;
    silenceRuns_ = false;
    const auto read = static_cast<std::uint32_t>(indices_[Read].load());
    if (!wasSilent || static_cast<std::int32_t>(read - silenceFrom_) < 0) return;
    if (static_cast<std::uint32_t>(written - read) <= kRestartLeadFrames) return;
    indices_[Written].store(static_cast<std::int32_t>(read + kRestartLeadFrames));
}

void WebAudioDevice::mixInRealTime()
{
    std::chrono::steady_clock::time_point unheardSince{};
    std::uint64_t dropped = 0;
    while (running_.load()) {
        const std::int32_t gaps = indices_[Gaps].load();
        for (; underrunsSeen_ < gaps; ++underrunsSeen_) countUnderrun();
        if (!web::soundHeard()) {
            if (unheardSince == std::chrono::steady_clock::time_point{})
                unheardSince = std::chrono::steady_clock::now();
            dropInRealTime(unheardSince, dropped);
            continue;
        }
        const std::size_t fill = ringFill();
        const bool room = fill + kBlockFrames <= kRealTimeLeadFrames;
        if (room && (fill < kStarvedLeadFrames || !waveStarved()))
            writeToRing(kBlockFrames, false);
        else
            std::this_thread::sleep_for(room ? kTick : kIdleTick);
    }
}

void WebAudioDevice::dropInRealTime(std::chrono::steady_clock::time_point since, std::uint64_t& dropped)
{
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since);
    const auto due = static_cast<std::uint64_t>(elapsed.count()) * kRate / 1000000;
    if (dropped + kBlockFrames > due) {
        std::this_thread::sleep_for(kIdleTick);
        return;
    }
    dropBlock(kBlockFrames);
    dropped += kBlockFrames;
}

void WebAudioDevice::pullFrame(int framesPerSecond)
{
    if (!pulled_ || framesPerSecond <= 0) return;
    const auto fps = static_cast<std::uint64_t>(framesPerSecond);
    const std::uint64_t from = videoFrames_ * kRate / fps;
    ++videoFrames_;
    std::size_t frames = static_cast<std::size_t>(videoFrames_ * kRate / fps - from);
    while (frames > 0) {
        const std::size_t step = std::min(frames, kBlockFrames);
        if (!web::soundHeard()) {
            dropBlock(step);
        } else if (waitForRoom(step)) {
            writeToRing(step, true);
        } else {
            // The page holds its sound: keep the show's timing, lose the block.
            dropBlock(step);
            countUnderrun();
        }
        frames -= step;
    }
}

bool WebAudioDevice::waitForRoom(std::size_t frames) const
{
    const std::size_t capacity = ring_.size() / kChannels;
    const auto deadline = std::chrono::steady_clock::now() + kRoomWaitLimit;
    while (ringFill() + frames > capacity && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kTick);
    return ringFill() + frames <= capacity;
}

// Mixes `frames` frames that nobody will hear, so that the voices keep their
// timing all the same.
void WebAudioDevice::dropBlock(std::size_t frames)
{
    block_.resize(frames * kChannels);
    mix(block_.data(), frames, true);
    accounted_.fetch_add(frames);
}

}  // namespace platform
