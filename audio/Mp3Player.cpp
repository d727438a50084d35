#include "audio/Mp3Player.h"

#include "audio/Mp3Stream.h"
#include "audio/internal/WaveOut.h"

#include <chrono>
#include <system_error>

namespace audio {

namespace {
constexpr auto kStopWait = std::chrono::milliseconds(150);
constexpr std::size_t kMpeg1FrameBytes = 4608;  // 1152 stereo 16-bit sample frames
constexpr std::size_t kMpeg2FrameBytes = 2304;  // 576
}  // namespace

Mp3Player::Mp3Player() : wave_(std::make_unique<WaveOut>()) {}

Mp3Player::~Mp3Player() { release(); }

bool Mp3Player::load(const pack::PackEntry* entry)
{
    release();
    if (!entry || !entry->present || !entry->data()) return false;
    auto stream = std::make_unique<Mp3Stream>();
    if (!stream->open("Mem", true, entry->size, entry->data())) return false;
    if (!wave_->openWave(16, 2, stream->sampleRate())) {
        stream->close();
        return false;
    }
    pcm_.assign(kPcmBytes / sizeof(std::int16_t), 0);
    stream_ = std::move(stream);
    state_ = Loaded;
    return true;
}

void Mp3Player::start()
{
    if (state_.load() != Loaded) return;
    if (thread_.joinable()) thread_.join();  // the last run ended at the end of the data
    run_ = KeepPlaying;
    state_ = Playing;
    wave_->setStreaming(true);
    try {
        thread_ = std::thread([this] { streamBatches(); });
    } catch (const std::system_error&) {
        wave_->setStreaming(false);
        state_ = Loaded;
        run_ = Finished;
    }
}

void Mp3Player::stop()
{
    if (state_.load() < Playing) return;
    std::unique_lock lock(runMutex_);
    run_ = StopRequested;
    runChanged_.wait_for(lock, kStopWait, [this] { return run_.load() == Finished; });
}

void Mp3Player::release()
{
    if (state_.load() == Empty) return;
    // A track still playing is cut short: the device hands its buffers back
    // first, so the thread, which may wait for a free one, sees the stop at
    // once, and whatever it queued meanwhile goes the same way before the
    // close, which would otherwise wait for it to be played.
    const bool cutShort = state_.load() == Playing;
    if (cutShort) wave_->resetWave();
    stop();
    if (thread_.joinable()) {
        // A device that is only pulled cannot advance while we wait.
        if (run_.load() != Finished && !wave_->playsOnItsOwn()) wave_->resetWave();
        thread_.join();
    }
    if (cutShort) wave_->resetWave();
    wave_->closeWave();
    stream_->close();
    stream_.reset();
    pcm_ = {};
    state_ = Empty;
}

std::size_t Mp3Player::frameSamples() const
{
    return (stream_->versionIndex() == 0 ? kMpeg1FrameBytes : kMpeg2FrameBytes) / sizeof(std::int16_t);
}

// The streaming thread: decodes the current frame into its slot of the batch
// and moves to the next, four times, then queues the batch. The end of the
// data ends the thread; the frames of an unfinished batch are not played.
void Mp3Player::streamBatches()
{
    const std::size_t frame = frameSamples();
    while (run_.load() != StopRequested) {
        for (std::size_t i = 0; i < kFramesPerBatch; ++i) {
            stream_->decodeFrame(pcm_.data() + i * frame);
            if (stream_->nextFrame() < 1) {
                finishStreaming();
                return;
            }
        }
        wave_->writeWave(reinterpret_cast<const std::uint8_t*>(pcm_.data()),
                         kFramesPerBatch * frame * sizeof(std::int16_t));
    }
    finishStreaming();
}

void Mp3Player::finishStreaming()
{
    stream_->rewind();
    wave_->setStreaming(false);
    state_ = Loaded;
    {
        std::lock_guard lock(runMutex_);
        run_ = Finished;
    }
    runChanged_.notify_all();
}

}  // namespace audio
