// The end scroller's music, a Scream Tracker 3 module: a calm F major loop
// at 125 beats per minute with a soft beat, pads, a bass and a sung-like
// lead. The last pattern jumps back to order 1, so the music runs as long as
// the scroller.
#include "content/Compose.h"
#include "content/Songs.h"
#include "content/Synth.h"

namespace content {
namespace {

constexpr int Bar = 16;

// The values double as indexes into channelPan, so a new channel goes before ChannelCount and
// needs a pan value at the same place.
enum Channel { Kick, Snare, Hat, Bass, Pad1, Pad2, Pad3, Lead, Arp, ChannelCount };

// One chord per 16-row bar, as root pitch and quality: F, D minor, B flat and C fill the 64 rows
// of a pattern.
const std::vector<Chord> Verse = {
    {41, Quality::Major}, {38, Quality::Minor}, {46, Quality::Major}, {36, Quality::Major}};
const std::vector<Chord> Chorus = {
    {43, Quality::Minor}, {36, Quality::Major}, {41, Quality::Major}, {46, Quality::Major}};

// Row, pitch and length in rows. Each note ends where the next begins, and the last ends at 56 + 8
// = 64.
const std::vector<MelodyNote> VerseTune = {
    {0, 72, 6},  {6, 74, 2},  {8, 77, 8},  {16, 76, 4}, {20, 74, 4}, {24, 72, 8},
    {32, 74, 6}, {38, 72, 2}, {40, 70, 8}, {48, 67, 8}, {56, 72, 8},
};
const std::vector<MelodyNote> ChorusTune = {
    {0, 79, 8},  {8, 77, 4},  {12, 76, 4}, {16, 76, 8},  {24, 72, 8},
    {32, 77, 6}, {38, 76, 2}, {40, 77, 8}, {48, 81, 12}, {60, 79, 4},
};

}  // namespace

formats::Song scrollerSong()
{
    formats::Song song;
    song.title = "Sorvanel - Scroller";
    song.channels = ChannelCount;
    song.speed = 6;
    // A tick lasts 2.5 / tempo seconds, so a row of 6 ticks takes 0.12 s and a beat of four rows
    // 0.48 s.
    song.tempo = 125;
    song.globalVolume = 128;
    song.mixVolume = 48;
    song.channelPan = {32, 32, 44, 32, 16, 32, 48, 28, 40};
    Composer c(song);
    using namespace synth;
    // kick, snare and hat need the synth:: prefix, because each new local already hides the
    // function of the same name in its own initialiser.
    const int kick = c.instrument(synth::kick("Kick", 120, 45, 0.14, 0.3), {}, 60);
    const int snare = c.instrument(synth::snare("Snare", 0.5, 0.8, 0.12, 51), {}, 40);
    const int hat = c.instrument(synth::hat("Hat", 0.03, 52), {}, 26);
    const int bass = c.instrument(singleCycle("Bass", Wave::Triangle, 128, 12), {}, 50);
    const int pad = c.instrument(chorusLoop("Pad", 3, 6, 53), {}, 22);
    const int lead = c.instrument(singleCycle("Lead", Wave::Organ, 128, 10), {}, 30);
    const int arp = c.instrument(bell("Bell", 1.0, 1.2, 0.25), {}, 24);

    auto groove = [&](int p, bool drums) {
        if (!drums) return;
        for (int b = 0; b < 4; ++b) {
            const int o = b * Bar;
            c.hits(p, Kick, kick, 60, {o, o + 8, o + 11}, 56);
            c.hits(p, Snare, snare, 60, {o + 4, o + 12}, 44);
            for (int r = 2; r < Bar; r += 4) c.note(p, o + r, Hat, 60, hat, 30);
        }
    };
    // Writes one whole pattern; a null tune leaves the Lead channel without notes.
    auto section = [&](int p, const std::vector<Chord>& bars, const std::vector<MelodyNote>* tune, bool drums) {
        c.pads(p, Pad1, bars, Bar, pad, 62, 40);
        c.bass(p, Bass, bars, Bar, bass, {0, 6, 10}, {0, 1, 0}, 52, 0);
        c.arpeggio(p, Arp, bars, Bar, arp, 74, 2, 2, 20);
        if (tune) c.melody(p, Lead, *tune, lead, 44);
        groove(p, drums);
    };
    section(0, Verse, nullptr, false);
    section(1, Verse, &VerseTune, true);
    section(2, Verse, &VerseTune, true);
    section(3, Chorus, &ChorusTune, true);
    section(4, Chorus, &ChorusTune, true);
    section(5, Verse, nullptr, true);
    // The jump sits on the last row so that pattern 5 plays in full, and on Hat, whose last note
    // is at row 62. Skipping order 0 leaves a loop of five patterns, 5 * 64 * 0.12 = 38.4 s.
    c.effect(5, 63, Hat, 'B', 1);
    song.orders = {0, 1, 2, 3, 4, 5};
    return song;
}

}  // namespace content
