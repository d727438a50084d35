// "Vantle", a short chip tune: E minor at 150 beats per minute, square waves,
// tracker arpeggios for the chords, a triangle bass and an echoing lead.
#include "content/Compose.h"
#include "content/Songs.h"
#include "content/Synth.h"

namespace content {
namespace {

constexpr int Bar = 16;

enum Channel { Kick, Snare, Hat, Bass, Chords, Lead, Echo, ChannelCount };

const std::vector<Chord> Loop = {
    {40, Quality::Minor}, {36, Quality::Major}, {38, Quality::Major}, {35, Quality::Major}};

const std::vector<MelodyNote> Tune = {
    {0, 76, 3},  {4, 79, 3},  {8, 83, 6},  {14, 81, 2}, {16, 79, 3}, {20, 76, 3}, {24, 72, 6}, {30, 74, 2},
    {32, 74, 3}, {36, 78, 3}, {40, 81, 6}, {46, 79, 2}, {48, 78, 6}, {54, 75, 4}, {58, 71, 6},
};

int arpeggioParam(Quality q) { return q == Quality::Minor ? 0x37 : 0x47; }

}  // namespace

formats::Song vantleSong()
{
    formats::Song song;
    song.title = "Vantle";
    song.channels = ChannelCount;
    song.speed = 5;
    song.tempo = 150;
    song.mixVolume = 80;
    song.channelPan = {32, 32, 40, 32, 20, 44, 12};
    song.message = "Vantle\na little chip tune";
    Composer c(song);
    using namespace synth;
    const int kick = c.instrument(synth::kick("Kick", 200, 50, 0.08, 0.8), {}, 60);
    const int snare = c.instrument(synth::snare("Snare", 0.3, 1.0, 0.07, 61), {}, 44);
    const int hat = c.instrument(synth::hat("Hat", 0.02, 62), {}, 24);
    const int bass = c.instrument(singleCycle("Bass", Wave::Triangle, 64, 30), {{{0, 64}, {20, 48}}, 1, 800}, 56);
    const int square =
        c.instrument(singleCycle("Square", Wave::Square, 64, 40), {{{0, 64}, {6, 40}, {30, 32}}, 2, 600}, 26);
    const int pulse =
        c.instrument(singleCycle("Pulse", Wave::Pulse25, 64, 40), {{{0, 64}, {4, 52}, {40, 40}}, 2, 400}, 30);

    for (int p = 0; p < 6; ++p) {
        const bool drums = p > 0 && p < 5;
        for (int b = 0; b < 4; ++b) {
            const Chord& chord = Loop[static_cast<size_t>(b)];
            for (int r = 0; r < Bar; r += 2) {
                const int row = b * Bar + r;
                if (r % 8 == 0) c.note(p, row, Chords, chord.root + 24, square, 40);
                c.effect(p, row, Chords, 'J', arpeggioParam(chord.quality));
            }
            c.bass(p, Bass, {chord}, Bar, bass, {0, 4, 8, 10, 12}, {0, 1, 0, 1, 0}, 54, 1);
            if (drums) {
                c.hits(p, Kick, kick, 60, {b * Bar, b * Bar + 8, b * Bar + 10}, 60);
                c.hits(p, Snare, snare, 60, {b * Bar + 4, b * Bar + 12}, 48);
                c.hitsEvery(p, Hat, hat, 60, b * Bar + 2, 4, 30, b * Bar + 15);
            }
        }
        if (p >= 2) {
            c.melody(p, Lead, Tune, pulse, 48, p == 4 ? 12 : 0);
            for (const MelodyNote& n : Tune) {
                c.note(p, n.row + 3, Echo, n.pitch + (p == 4 ? 12 : 0), pulse, 20);
                c.off(p, n.row + 3 + n.length, Echo);
            }
        }
    }
    song.orders = {0, 1, 2, 3, 4, 5};
    return song;
}

}  // namespace content
