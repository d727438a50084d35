#include "platform/headless/HeadlessAudio.h"

#include <chrono>
#include <vector>

namespace platform {

namespace {
constexpr std::size_t kBlockFrames = 512;  // frames mixed per step
constexpr auto kTick = std::chrono::milliseconds(5);
// A sound card double-buffering 1024 frames runs dry when its feeder falls
// further behind than this.
constexpr std::uint64_t kCardBufferFrames = 2048;
}  // namespace

std::unique_ptr<HeadlessAudioDevice> HeadlessAudioDevice::create(const HeadlessAudioOptions& options,
                                                                 std::string& error)
{
    std::unique_ptr<HeadlessAudioDevice> device(new HeadlessAudioDevice(options));
    if (!options.wavPath.empty() && !device->wav_.open(options.wavPath, error)) {
        error = options.wavPath + ": " + error;
        return nullptr;
    }
    if (!options.pulled) {
        device->running_ = true;
        device->thread_ = std::thread([raw = device.get()] { raw->consumeInRealTime(); });
    }
    return device;
}

HeadlessAudioDevice::HeadlessAudioDevice(HeadlessAudioOptions options) : options_(std::move(options)) {}

HeadlessAudioDevice::~HeadlessAudioDevice() { finish(); }

void HeadlessAudioDevice::pull(std::size_t frames)
{
    if (!options_.pulled) return;
    pulledBlock_.resize(kBlockFrames * kChannels);
    while (frames > 0) {
        const std::size_t step = std::min(frames, kBlockFrames);
        mix(pulledBlock_.data(), step, true);
        frames -= step;
    }
}

void HeadlessAudioDevice::pullFrame(int framesPerSecond)
{
    if (framesPerSecond <= 0) return;
    const auto fps = static_cast<std::uint64_t>(framesPerSecond);
    const std::uint64_t from = videoFrames_ * kRate / fps;
    ++videoFrames_;
    pull(static_cast<std::size_t>(videoFrames_ * kRate / fps - from));
}

bool HeadlessAudioDevice::finish()
{
    running_ = false;
    if (thread_.joinable()) thread_.join();
    return wav_.close();
}

void HeadlessAudioDevice::played(const std::int16_t* samples, std::size_t frames) { wav_.write(samples, frames); }

// Mixes as many frames as the steady clock says have passed, in small blocks,
// like a sound card draining its buffer.
void HeadlessAudioDevice::consumeInRealTime()
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    std::uint64_t mixed = 0;
    std::vector<std::int16_t> block(kBlockFrames * kChannels);
    while (running_) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
        const auto due = static_cast<std::uint64_t>(elapsed) * kRate / 1000000;
        if (due > mixed + kCardBufferFrames) countUnderrun();
        while (running_ && mixed < due) {
            const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(due - mixed, kBlockFrames));
            mix(block.data(), step, false);
            mixed += step;
        }
        std::this_thread::sleep_for(kTick);
    }
}

}  // namespace platform
