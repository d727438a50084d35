// Plays one tracker module (IT, S3M, MO3 and the other formats libopenmpt
// reads) from a pack entry on the process's audio output, and reports the
// order and row being played. Owned by the demo's parts; render thread only.
#pragma once

#include "engine/Engine.h"
#include "pack/PackEntry.h"

#include <cstdint>
#include <memory>

namespace audio {

class ModuleSource;
class ModulePlayer {
public:
    ModulePlayer();
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    // Opens the audio output at the settings' rate, 8 or 16 bits, mono or
    // stereo, and starts it. True at once when this player opened it before;
    // false when there is no device or another player's output is open.
    bool init(const engine::Engine& engine);
    bool init(const engine::EngineSettings& settings);
    // Loads a module image from memory onto the open output. Always true; a
    // module that cannot be loaded leaves no music (handle 0), so nothing plays.
    bool load(const pack::PackEntry& entry);
    // True when the last load had an open output and the module could not be
    // read: a part that waits for the music's position would wait for ever.
    bool loadFailed() const { return loadFailed_; }
    // Starts the music from its beginning. Always true.
    bool play();
    // The order (position in the pattern sequence) and row last played by the
    // mixer; 0 and 0 without music.
    void position(int& order, int& row) const;
    void freeMusic();
    void stop();
    void freeOutput();

    // True once the music has played to its end (it then carries on from
    // the module's loop start).
    bool playedThrough() const;
    std::uint32_t handle() const { return handle_; }
    bool initialised() const { return initialised_; }

private:
    std::uint32_t handle_ = 0;
    bool initialised_ = false;
    bool loadFailed_ = false;
    std::shared_ptr<ModuleSource> music_;
};

// The whole output, as the parts use it directly: the master volume 0-100
// (at once), stopping the output and releasing it.
void setOutputVolume(int percent);
void stopAudioOutput();
void releaseAudioOutput();

}  // namespace audio
