/*
 * Turns chords, drum rows and melody lines into cells of the song that the composer holds by
 * reference. chordTones and voicing supply pitches; the part helpers place them through note, and
 * releases go through off. Patterns are created when first asked for, so parts can be written in
 * any order. note and off drop rows outside the pattern, while effect and volume pass theirs
 * straight on.
 */
#include "content/Compose.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace content {

std::vector<int> chordTones(Quality quality)
{
    switch (quality) {
    case Quality::Major: return {0, 4, 7};
    case Quality::Minor: return {0, 3, 7};
    case Quality::Power: return {0, 7, 12};
    case Quality::Sus4: return {0, 5, 7};
    case Quality::Minor7: return {0, 3, 7, 10};
    case Quality::Major7: return {0, 4, 7, 11};
    }
    // A value outside the enum still yields the root, so voicing never returns an empty chord.
    return {0};
}

std::vector<int> voicing(const Chord& chord, int centre)
{
    std::vector<int> notes;
    if (chord.quality == Quality::Power) {
        // Root, fifth and octave stay stacked: folding the octave back would
        // double the root in unison.
        int root = chord.root;
        while (root < centre - 6) root += 12;
        while (root > centre + 6) root -= 12;
        return {root, root + 7, root + 12};
    }
    for (int offset : chordTones(chord.quality)) {
        // Each tone folds on its own, which may invert the chord: a minor chord on 38 around 60
        // gives 62, 65 and 57, sorted to 57, 62, 65.
        int p = chord.root + offset;
        while (p < centre - 6) p += 12;
        while (p > centre + 6) p -= 12;
        notes.push_back(p);
    }
    std::sort(notes.begin(), notes.end());
    return notes;
}

int Composer::instrument(formats::Sample sample, const EnvelopeShape& envelope, int volume)
{
    song_.samples.push_back(std::move(sample));
    // Taken after the push, so numbering starts at 1. It also serves as the instrument number only
    // while samples and instruments are added in pairs.
    const int number = static_cast<int>(song_.samples.size());
    formats::Instrument ins;
    ins.name = song_.samples.back().name;
    ins.sample = number;
    ins.volumeEnvelope = envelope.nodes;
    ins.sustainNode = envelope.sustain;
    ins.fadeOut = envelope.fadeOut;
    ins.globalVolume = volume * 2;
    song_.instruments.push_back(ins);
    return number;
}

// Fills the song up to the index: asking for 3 in an empty song creates patterns 0 to 3. The index
// must not be negative.
formats::Pattern& Composer::pattern(int index)
{
    while (static_cast<int>(song_.patterns.size()) <= index) song_.patterns.emplace_back(song_.channels);
    return song_.patterns[static_cast<size_t>(index)];
}

void Composer::note(int p, int row, int channel, int pitch, int instrument, int volume)
{
    // Parts may run past the pattern's end; the surplus notes are dropped. The channel is not
    // checked here.
    if (row < 0 || row >= pattern(p).rows) return;
    formats::Cell& c = pattern(p).at(row, channel);
    c.note = pitch;
    c.instrument = instrument;
    c.volume = volume;
}

void Composer::off(int p, int row, int channel)
{
    if (row < 0 || row >= pattern(p).rows) return;
    formats::Cell& c = pattern(p).at(row, channel);
    // A release never replaces a note that starts on the same row, so notes may be placed in any
    // order.
    if (c.note < 0) c.note = formats::NoteOff;
}

void Composer::effect(int p, int row, int channel, char letter, int param)
{
    formats::Cell& c = pattern(p).at(row, channel);
    c.command = formats::effect(letter);
    c.param = static_cast<std::uint8_t>(param);
}

void Composer::volume(int p, int row, int channel, int volume) { pattern(p).at(row, channel).volume = volume; }

void Composer::hits(int p, int channel, int instrument, int pitch, std::initializer_list<int> rows, int volume)
{
    for (int row : rows) note(p, row, channel, pitch, instrument, volume);
}

void Composer::hitsEvery(int p, int channel, int instrument, int pitch, int first, int step, int volume, int last)
{
    // The last row is included, and step must be positive for the loop to end.
    for (int row = first; row <= last; row += step) note(p, row, channel, pitch, instrument, volume);
}

void Composer::pads(int p, int firstChannel, const std::vector<Chord>& bars, int rowsPerBar, int instrument, int centre,
                    int volume)
{
    for (size_t b = 0; b < bars.size(); ++b) {
        const std::vector<int> notes = voicing(bars[b], centre);
        // Voices are sorted by pitch, so a four-note chord loses its highest tone here.
        for (size_t v = 0; v < notes.size() && v < 3; ++v)
            note(p, static_cast<int>(b) * rowsPerBar, firstChannel + static_cast<int>(v), notes[v], instrument, volume);
    }
}

void Composer::arpeggio(int p, int channel, const std::vector<Chord>& bars, int rowsPerBar, int instrument, int centre,
                        int step, int octaves, int volume)
{
    for (size_t b = 0; b < bars.size(); ++b) {
        const std::vector<int> base = voicing(bars[b], centre);
        std::vector<int> run;
        for (int o = 0; o < octaves; ++o)
            for (int n : base) run.push_back(n + 12 * o);
        for (int r = 0; r < rowsPerBar; r += step) {
            // The run restarts with each bar: six notes at step 4 in a 32-row bar play 0 to 5,
            // then 0 and 1. Both octaves and step must be at least 1.
            const size_t i = static_cast<size_t>(r / step) % run.size();
            note(p, static_cast<int>(b) * rowsPerBar + r, channel, run[i], instrument, volume);
        }
    }
}

void Composer::bass(int p, int channel, const std::vector<Chord>& bars, int rowsPerBar, int instrument,
                    const std::vector<int>& rowsInBar, const std::vector<int>& octaves, int volume, int length)
{
    for (size_t b = 0; b < bars.size(); ++b)
        for (size_t i = 0; i < rowsInBar.size(); ++i) {
            const int row = static_cast<int>(b) * rowsPerBar + rowsInBar[i];
            // The octave list restarts in each bar and must not be empty; {0, 1} over four rows
            // alternates root and root + 12.
            note(p, row, channel, bars[b].root + 12 * octaves[i % octaves.size()], instrument, volume);
            if (length > 0) off(p, row + length, channel);
        }
}

void Composer::melody(int p, int channel, const std::vector<MelodyNote>& notes, int instrument, int volume,
                      int transpose)
{
    for (const MelodyNote& n : notes) {
        note(p, n.row, channel, n.pitch + transpose, instrument, volume);
        if (n.length > 0) off(p, n.row + n.length, channel);
    }
}

}  // namespace content
