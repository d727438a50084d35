// Helpers for writing tracker songs in code: instruments from synthesised
// samples, notes, chords voiced near a register, drum lines, arpeggios and
// melodies placed on pattern rows. Used by the song generators.
#pragma once

#include "formats/Module.h"

#include <initializer_list>
#include <vector>

namespace content {

enum class Quality { Major, Minor, Power, Sus4, Minor7, Major7 };

struct Chord {
    int root;  // pitch of the root in the bass register
    Quality quality;
};

// Chord tones as offsets from the root.
std::vector<int> chordTones(Quality quality);
// The chord's tones, each moved by octaves to lie closest to `centre`,
// lowest first.
std::vector<int> voicing(const Chord& chord, int centre);

struct MelodyNote {
    int row;
    int pitch;
    int length;  // rows until the note is released; 0 lets it ring
};

struct EnvelopeShape {
    std::vector<formats::EnvelopeNode> nodes;
    int sustain = -1;
    int fadeOut = 256;
};

class Composer {
public:
    explicit Composer(formats::Song& song) : song_(song) {}

    // Adds the sample and an instrument playing it at `volume` (0..64, the
    // instrument's share of the mix); returns the number to put in cells
    // (instrument number, or sample number for songs without instruments,
    // where the volume is not used).
    int instrument(formats::Sample sample, const EnvelopeShape& envelope = {}, int volume = 64);

    formats::Pattern& pattern(int index);
    void note(int pattern, int row, int channel, int pitch, int instrument, int volume = -1);
    void off(int pattern, int row, int channel);
    void effect(int pattern, int row, int channel, char letter, int param);
    void volume(int pattern, int row, int channel, int volume);

    void hits(int pattern, int channel, int instrument, int pitch, std::initializer_list<int> rows, int volume);
    void hitsEvery(int pattern, int channel, int instrument, int pitch, int first, int step, int volume, int last = 63);
    // One chord per bar of `rowsPerBar` rows on consecutive channels.
    void pads(int pattern, int firstChannel, const std::vector<Chord>& bars, int rowsPerBar, int instrument, int centre,
              int volume);
    // Chord tones cycled over `octaves` octaves upward from near `centre`,
    // one note every `step` rows.
    void arpeggio(int pattern, int channel, const std::vector<Chord>& bars, int rowsPerBar, int instrument, int centre,
                  int step, int octaves, int volume);
    // Bass notes of each bar's root at the given rows within the bar, with
    // octave jumps from `octaves` (cycled).
    void bass(int pattern, int channel, const std::vector<Chord>& bars, int rowsPerBar, int instrument,
              const std::vector<int>& rowsInBar, const std::vector<int>& octaves, int volume, int length);
    void melody(int pattern, int channel, const std::vector<MelodyNote>& notes, int instrument, int volume,
                int transpose = 0);

private:
    formats::Song& song_;
};

}  // namespace content
