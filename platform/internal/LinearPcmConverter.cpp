#include "platform/internal/PcmConverter.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace platform {

namespace {
constexpr std::size_t kChannels = AudioDevice::kChannels;
}  // namespace

// Input frames become 16-bit stereo; at another rate than the device's they
// are resampled linearly, keeping the last input frame and the position
// between it and the next, so a stream put in pieces converts as one.
struct PcmConverter::State {
    bool open = false;
    PcmFormat format;
    std::vector<std::uint8_t> partial;  // bytes of an input frame not yet complete
    std::vector<std::int16_t> output;   // converted frames, interleaved
    std::size_t taken = 0;              // frames of output already taken
    std::array<std::int16_t, kChannels> previous{};
    bool hasPrevious = false;
    double position = 0.0;  // output point between previous (0) and the next frame (1)

    std::array<std::int16_t, kChannels> decodeFrame(const std::uint8_t* bytes) const
    {
        std::array<std::int16_t, kChannels> frame{};
        for (int channel = 0; channel < format.channels; ++channel) {
            if (format.bitsPerSample == 8) {
                frame[channel] = static_cast<std::int16_t>((bytes[channel] - 128) << 8);
            } else {
                std::int16_t sample;
                std::memcpy(&sample, bytes + 2 * channel, 2);
                frame[channel] = sample;
            }
        }
        if (format.channels == 1) frame[1] = frame[0];
        return frame;
    }

    void addFrame(const std::array<std::int16_t, kChannels>& frame)
    {
        if (format.rate == AudioDevice::kRate) {
            output.insert(output.end(), frame.begin(), frame.end());
            return;
        }
        if (!hasPrevious) {
            previous = frame;
            hasPrevious = true;
            return;
        }
        const double step = static_cast<double>(format.rate) / AudioDevice::kRate;
        for (; position < 1.0; position += step)
            for (std::size_t channel = 0; channel < kChannels; ++channel)
                output.push_back(
                    static_cast<std::int16_t>(previous[channel] + (frame[channel] - previous[channel]) * position));
        position -= 1.0;
        previous = frame;
    }

    void dropTaken()
    {
        output.erase(output.begin(), output.begin() + static_cast<std::ptrdiff_t>(taken * kChannels));
        taken = 0;
    }
};

PcmConverter::PcmConverter() : state_(std::make_unique<State>()) {}

PcmConverter::~PcmConverter() = default;

bool PcmConverter::open(const PcmFormat& format)
{
    reset();
    if (!format.valid()) return false;
    state_->format = format;
    state_->open = true;
    return true;
}

void PcmConverter::reset()
{
    const PcmFormat format = state_->format;
    *state_ = State{};
    state_->format = format;
}

void PcmConverter::clear()
{
    State& state = *state_;
    state.partial.clear();
    state.output.clear();
    state.taken = 0;
    state.hasPrevious = false;
    state.position = 0.0;
}

void PcmConverter::drain()
{
    const PcmFormat& format = state_->format;
    if (!state_->open || format.rate == AudioDevice::kRate) return;
    std::vector<std::uint8_t> silence(static_cast<std::size_t>(format.rate / 10 * format.frameBytes()),
                                      format.bitsPerSample == 8 ? 0x80 : 0);
    put(silence.data(), silence.size());
}

std::size_t PcmConverter::availableFrames() const { return state_->output.size() / kChannels - state_->taken; }

void PcmConverter::put(const void* data, std::size_t bytes)
{
    State& state = *state_;
    if (!state.open || !data) return;
    const auto frameBytes = static_cast<std::size_t>(state.format.frameBytes());
    const auto* in = static_cast<const std::uint8_t*>(data);
    while (bytes > 0 && !state.partial.empty()) {
        state.partial.push_back(*in++);
        --bytes;
        if (state.partial.size() == frameBytes) {
            state.addFrame(state.decodeFrame(state.partial.data()));
            state.partial.clear();
        }
    }
    for (; bytes >= frameBytes; bytes -= frameBytes, in += frameBytes) state.addFrame(state.decodeFrame(in));
    state.partial.assign(in, in + bytes);
}

std::size_t PcmConverter::take(std::int16_t* out, std::size_t frames)
{
    State& state = *state_;
    const std::size_t count = std::min(frames, availableFrames());
    std::copy_n(state.output.begin() + static_cast<std::ptrdiff_t>(state.taken * kChannels), count * kChannels, out);
    state.taken += count;
    if (state.taken * kChannels * 2 > state.output.size()) state.dropTaken();
    return count;
}

}  // namespace platform
