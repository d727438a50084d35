// Plays one MP3 track from a pack entry: a streaming thread decodes four
// frames per batch and queues each batch to the wave output, at most three in
// flight. Owned by the story intro; load, start, stop and release are called
// on the render thread.
#pragma once

#include "pack/PackEntry.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class Mp3Stream;
class WaveOut;

class Mp3Player {
public:
    static constexpr std::size_t kPcmBytes = 65536;
    static constexpr std::size_t kFramesPerBatch = 4;

    enum State { Empty = 0, Loaded = 1, Playing = 2 };
    enum Run { StopRequested = 0, KeepPlaying = 1, Finished = 2 };

    Mp3Player();
    ~Mp3Player();
    Mp3Player(const Mp3Player&) = delete;
    Mp3Player& operator=(const Mp3Player&) = delete;

    // Opens the track in `entry` (null: the pack has no such entry) and the
    // wave output at its sample rate. False, silently, when the entry is
    // missing, holds no MPEG frame or the output cannot be opened.
    bool load(const pack::PackEntry* entry);
    // Starts the streaming thread when a track is loaded and idle.
    void start();
    // Asks the thread to stop and waits at most 150 ms for it to finish.
    void stop();
    // Stops, waits for the thread, closes the output and the stream and frees
    // everything. A track cut short while playing is silenced at once: what
    // the device still holds is dropped, not played to its end. Nothing when
    // no track is loaded.
    void release();

    int state() const { return state_.load(); }
    int run() const { return run_.load(); }

private:
    void streamBatches();
    void finishStreaming();
    std::size_t frameSamples() const;

    std::vector<std::int16_t> pcm_;
    std::atomic<int> state_{Empty};
    std::atomic<int> run_{Finished};
    std::mutex runMutex_;  // with runChanged_: stop() waits for the thread's Finished
    std::condition_variable runChanged_;
    std::unique_ptr<Mp3Stream> stream_;
    std::unique_ptr<WaveOut> wave_;
    std::thread thread_;
};

}  // namespace audio
