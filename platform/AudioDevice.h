// The process-wide sound output: one 44100 Hz 16-bit stereo stream that mixes
// the module music voice and the wave-out voice under a master volume. The
// SDL backend plays it on the sound card; the headless one (headless/HeadlessAudio.h)
// consumes it in real time or when pulled, optionally into a WAV file. ModulePlayer and WaveOut
// reach it through audioDevice().
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// Linear PCM as a voice takes it: samples per second, 8 (unsigned) or 16
// (signed) bits, one or two interleaved channels.
struct PcmFormat {
    int rate = 44100;
    int bitsPerSample = 16;
    int channels = 2;

    bool valid() const;
    int frameBytes() const { return channels * bitsPerSample / 8; }
};

// Music rendered on the audio thread. Implementations need not be thread-safe
// beyond this: render and rewind are only called with the device's mixer held.
class MusicSource {
public:
    virtual ~MusicSource() = default;
    // Writes up to `frames` frames of 16-bit samples with `channels` channels
    // at `rate` and returns how many it wrote; fewer means the music ended.
    virtual std::size_t render(std::int16_t* samples, std::size_t frames, int channels, int rate) = 0;
    // Back to the beginning.
    virtual void rewind() = 0;
    // Where the music stands after the last render or rewind, as one word of
    // the source's own (a module's order and row); the device files it with
    // the frame it was mixed up to, so what is being heard can be told.
    virtual std::uint32_t mark() const { return 0; }
};

// Called on the thread that mixes when the device has taken all of a wave
// buffer's bytes: `buffer` is the number the writer gave it.
using WaveDone = std::function<void(int buffer)>;

class AudioDevice {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // The music output. openOutput fails while an output is already open or
    // when the format is not one it can play; closing drops every music.
    bool openOutput(const PcmFormat& format);
    void startOutput();  // music is mixed while the output is started
    void stopOutput();   // pauses every music where it is
    void closeOutput();
    bool outputOpen() const;
    // 0-100, applies at once to the whole mix; opening the output resets it to 100.
    void setMasterVolume(int percent);
    int masterVolume() const { return volume_.load(); }

    // A music on the open output: a handle unique in the process, 0 when no
    // output is open. playMusic starts it from its beginning.
    std::uint32_t addMusic(std::shared_ptr<MusicSource> source);
    void playMusic(std::uint32_t handle);
    void removeMusic(std::uint32_t handle);

    // The wave voice: one writer at a time. Buffers are referenced, not copied,
    // until their completion is reported.
    bool openWave(const PcmFormat& format, WaveDone done);
    bool queueWave(int buffer, const std::uint8_t* data, std::size_t bytes);
    bool waveBusy() const;  // queued buffers not yet reported done
    // Sound the wave voice could play now: queued bytes, or frames converted
    // and not yet mixed. Unlike waveBusy, not set by a held voice that ran dry.
    bool waveReady() const;
    // Drops every queued buffer, reporting each as done.
    void resetWave();
    // Resets and closes the voice; afterwards no buffer is referenced.
    void closeWave();
    // While held, a writer is promising more data: a pulled device waits for
    // it instead of playing silence, and a real-time one counts the gap as an
    // underrun.
    void holdForWave(bool held);

    // False when sound only advances as someone pulls it (capture, offline).
    virtual bool playsOnItsOwn() const = 0;
    // Frames mixed and not yet heard, for a backend that mixes well ahead of
    // the listener; 0 for one whose lead is too short to matter.
    virtual std::uint64_t framesAhead() const { return 0; }
    // The mark of `handle`'s music (MusicSource::mark) for the sound being
    // heard now: the latest one when the device plays nothing ahead. False
    // when no such music has played.
    bool musicMarkHeard(std::uint32_t handle, std::uint32_t& mark) const;
    // True while the wave voice is held and has nothing to play: a backend
    // that mixes ahead waits for it rather than mixing a gap.
    bool waveStarved() const;

    std::uint64_t framesPlayed() const { return framesPlayed_.load(); }
    // Mixes that could not be fed in time: the wave voice ran dry while held,
    // or a mix took longer than the sound it made.
    std::uint64_t underruns() const { return underruns_.load(); }

protected:
    AudioDevice();
    // Fills `frames` stereo frames of the device format; called by the backend
    // on its audio thread. A pulled backend passes waitForWave to block until
    // a held wave voice has its data.
    void mix(std::int16_t* out, std::size_t frames, bool waitForWave);
    void countUnderrun() { underruns_.fetch_add(1); }
    // Backends that write what they play get every mixed block here.
    virtual void played(const std::int16_t* samples, std::size_t frames);

private:
    struct Mixer;
    std::unique_ptr<Mixer> mixer_;
    mutable std::mutex mutex_;
    std::condition_variable waveArrived_;
    std::atomic<int> volume_{100};
    std::atomic<std::uint64_t> framesPlayed_{0};
    std::atomic<std::uint64_t> underruns_{0};
};

// The device the audio subsystem plays on, or null when there is none.
AudioDevice* audioDevice();
// Replaces the process's device (null: no device). Call while no voice runs.
void installAudioDevice(std::unique_ptr<AudioDevice> device);

// The system's sound card (through SDL2 on Linux, wave-out on Windows). Null
// with a reason when there is no audio device.
std::unique_ptr<AudioDevice> createSoundCardDevice(std::string& error);

}  // namespace platform
