// The music of the cave and the closing hall: A minor at 128 beats per
// minute, 7.5 seconds a pattern. Orders 0 to 7 (one minute) are the cave:
// drips over a drone, then a soft groove with a plucked melody. Order 8
// starts the closing hall with a crash on the white frame and turns to a
// driving rock beat with power chords and a lead; order 13 winds down under
// the closing fade and 14 is the last chord.
#include "content/Compose.h"
#include "content/Random.h"
#include "content/Songs.h"
#include "content/Synth.h"

#include <cmath>

namespace content {
namespace {

// Rows in a bar; four bars fill a pattern of 64 rows.
constexpr int Bar = 16;

// channelPan in mainSong follows this order and needs one entry per channel. Pad1 to Pad3 must
// stay adjacent, because the guitar stabs address them as Pad1 + i.
enum Channel { Kick, Snare, Hat, Bass, Pad1, Pad2, Pad3, Lead, Pluck, Drip, Crash, ChannelCount };

// One chord per bar: A minor, F, G, E minor. Rock uses the same four roots, which lets pattern 13
// layer the two.
const std::vector<Chord> Cave = {
    {45, Quality::Minor}, {41, Quality::Major}, {43, Quality::Major}, {40, Quality::Minor}};
// Stands in for Cave in pattern 7 and ends on A minor, closing the cave part before the hall.
const std::vector<Chord> CaveTurn = {
    {45, Quality::Minor}, {38, Quality::Minor}, {40, Quality::Minor}, {45, Quality::Minor}};
const std::vector<Chord> Rock = {
    {45, Quality::Power}, {41, Quality::Power}, {43, Quality::Power}, {40, Quality::Power}};
const std::vector<Chord> RockChorus = {
    {36, Quality::Power}, {43, Quality::Power}, {45, Quality::Power}, {41, Quality::Power}};

// Each entry starts with its row and note. The note on each bar's first row belongs to that bar's
// chord in Cave, so a change to one calls for a look at the other.
const std::vector<MelodyNote> CaveTheme = {
    {0, 76, 0},  {4, 72, 0},  {6, 74, 0},  {8, 76, 0},  {14, 79, 0}, {16, 77, 0}, {20, 76, 0},
    {22, 74, 0}, {24, 72, 0}, {28, 69, 0}, {32, 71, 0}, {36, 74, 0}, {40, 79, 0}, {44, 77, 0},
    {46, 76, 0}, {48, 71, 0}, {52, 72, 0}, {54, 71, 0}, {56, 67, 0}, {60, 64, 0},
};
// The third number reaches exactly to the next entry's row: 0 + 6 = 6, then 6 + 2 = 8, and the
// last, 60 + 4, ends at the pattern's 64 rows. RockChorusLead keeps the same rule.
const std::vector<MelodyNote> RockLead = {
    {0, 69, 6},  {6, 72, 2},  {8, 76, 6},  {14, 74, 2}, {16, 77, 8},  {24, 76, 4},
    {28, 72, 4}, {32, 74, 6}, {38, 76, 2}, {40, 79, 8}, {48, 76, 12}, {60, 71, 4},
};
const std::vector<MelodyNote> RockChorusLead = {
    {0, 79, 8},   {8, 76, 4},  {12, 74, 4}, {16, 74, 6}, {22, 76, 2}, {24, 79, 8},
    {32, 81, 12}, {44, 79, 4}, {48, 77, 8}, {56, 76, 4}, {60, 74, 4},
};

// An overdriven single cycle for power chords: saw and square through a
// soft clipper.
formats::Sample guitar()
{
    formats::Sample s = synth::singleCycle("Guitar", synth::Wave::Saw, 256, 30);
    // Must be as long as the saw, since the loop below indexes both by the saw's length.
    formats::Sample sq = synth::singleCycle("", synth::Wave::Square, 256, 20);
    std::vector<float> w(s.data.size());
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = static_cast<float>(std::tanh(3.0 * (s.data[i] + 0.6 * sq.data[i]) / 32768.0));
    formats::Sample out = synth::toSample("Guitar", w, s.rate, 0.8f);
    // The wave is a single period, so looping its whole length holds the note for as long as it is
    // played.
    out.loop = true;
    out.loopEnd = static_cast<std::uint32_t>(w.size());
    return out;
}

// Instrument numbers as returned by Composer::instrument, to be passed back when notes are
// written.
struct Kit {
    int kick, snare, hat, openHat, bass, pad, lead, pluck, drip, crash, guitar, rim;
};

// Without full, the rim replaces the snare and the hats fall on even rows alone. The hats are
// louder on rows 2, 6, 10 and 14, between the beats, with the open one on 14.
void caveGroove(Composer& c, const Kit& k, int p, bool full)
{
    for (int b = 0; b < 4; ++b) {
        const int o = b * Bar;
        c.hits(p, Kick, k.kick, 60, {o, o + 6, o + 10}, 56);
        c.note(p, o + 4, Snare, 60, full ? k.snare : k.rim, full ? 50 : 40);
        c.note(p, o + 12, Snare, 60, full ? k.snare : k.rim, full ? 54 : 40);
        for (int r = 0; r < Bar; ++r)
            if (full || r % 2 == 0) c.note(p, o + r, Hat, 60, r == 14 ? k.openHat : k.hat, r % 4 == 2 ? 34 : 20);
    }
}

// The hats are accented on the beat here, the reverse of the cave groove, and the open one sounds
// once, on the pattern's first row.
void rockBeat(Composer& c, const Kit& k, int p)
{
    for (int b = 0; b < 4; ++b) {
        const int o = b * Bar;
        c.hits(p, Kick, k.kick, 60, {o, o + 8, o + 10}, 62);
        c.hits(p, Snare, k.snare, 60, {o + 4, o + 12}, 60);
        for (int r = 0; r < Bar; r += 2)
            c.note(p, o + r, Hat, 60, r == 0 && b == 0 ? k.openHat : k.hat, r % 4 ? 26 : 36);
    }
    // Follows the last bar's snare on row 60, making four hits in a row, the final three softer.
    c.hits(p, Snare, k.snare, 60, {61, 62, 63}, 44);
}

// The fixed seed makes the scatter the same on every run. Each drip draws row, volume and note in
// that order, so adding or moving a draw changes the drips after it.
void drips(Composer& c, const Kit& k, int p, std::uint64_t seed, int count)
{
    Random rng(seed);
    // A minor pentatonic, so a note picked at random still fits the key.
    static constexpr int Scale[] = {81, 84, 86, 88, 91, 93};
    for (int i = 0; i < count; ++i) {
        const int row = rng.below(64);
        // Drawn one by one: compilers evaluate a call's arguments in different orders.
        const int volume = 18 + rng.below(20);
        const int note = Scale[rng.below(6)];
        c.note(p, row, Drip, note, k.drip, volume);
    }
}

}  // namespace

formats::Song mainSong()
{
    formats::Song song;
    song.title = "Sorvanel - Grotte & Halle";
    song.channels = ChannelCount;
    // A row lasts 6 ticks of 2.5 / 128 seconds, about 0.117 s, so 64 rows take 7.5 s.
    song.speed = 6;
    song.tempo = 128;
    song.mixVolume = 80;
    // The three pad channels are spread to 16, 32 and 48 around the middle value 32.
    song.channelPan = {32, 32, 42, 32, 16, 32, 48, 28, 40, 24, 32};
    song.message = "Sorvanel main music\ncave and hall";
    Composer c(song);
    using namespace synth;
    Kit k{};
    k.kick = c.instrument(kick("Kick", 140, 45, 0.16, 0.4), {}, 64);
    k.snare = c.instrument(snare("Snare", 0.8, 0.9, 0.11, 21), {}, 50);
    k.hat = c.instrument(hat("Hat", 0.03, 22), {}, 30);
    k.openHat = c.instrument(hat("Open hat", 0.15, 23), {}, 24);
    k.bass = c.instrument(singleCycle("Bass", Wave::SoftSaw, 256, 8), {{{0, 64}, {8, 44}, {40, 36}}, 2, 500}, 36);
    k.pad = c.instrument(chorusLoop("Pad", 4, 8, 24), {{{0, 0}, {40, 50}, {80, 44}}, 2, 120}, 60);
    k.lead = c.instrument(singleCycle("Lead", Wave::Square, 256, 18), {{{0, 0}, {2, 64}, {16, 48}}, 2, 300}, 30);
    k.pluck = c.instrument(pluck("Pluck", 0.35, 0.6, 25), {}, 40);
    k.drip = c.instrument(bell("Drip", 2.0, 1.5, 0.18), {}, 50);
    k.crash = c.instrument(crash("Crash", 0.6, 26), {}, 40);
    k.guitar = c.instrument(guitar(), {{{0, 64}, {10, 52}, {60, 44}}, 2, 700}, 13);
    k.rim = c.instrument(clap("Rim", 27), {}, 30);

    // 0-1: the drone, drips, a heartbeat.
    c.pads(0, Pad1, {{45, Quality::Minor}}, 64, k.pad, 57, 40);
    drips(c, k, 0, 31, 10);
    // Four chords of 16 rows fill the pattern, where pattern 0 holds one chord for all 64.
    c.pads(1, Pad1, Cave, Bar, k.pad, 57, 44);
    drips(c, k, 1, 32, 12);
    // Bars 0 and 2 alone, giving kicks on rows 0, 3, 32 and 35.
    for (int b = 0; b < 4; b += 2) c.hits(1, Kick, k.kick, 60, {b * Bar, b * Bar + 3}, 40);
    // 2-3: bass and plucked arpeggio, a light beat.
    for (int p = 2; p <= 3; ++p) {
        c.pads(p, Pad1, Cave, Bar, k.pad, 57, 40);
        c.bass(p, Bass, Cave, Bar, k.bass, {0, 8}, {0}, 50, 6);
        c.arpeggio(p, Pluck, Cave, Bar, k.pluck, 69, 2, 2, 30);
        // Adding the pattern number gives each pattern its own seed: 35 and 36 here, 44 to 47 in
        // the next loop.
        drips(c, k, p, 33 + static_cast<std::uint64_t>(p), 6);
        caveGroove(c, k, p, false);
    }
    // 4-7: the cave groove with its plucked theme.
    for (int p = 4; p <= 7; ++p) {
        const std::vector<Chord>& bars = p == 7 ? CaveTurn : Cave;
        c.pads(p, Pad1, bars, Bar, k.pad, 57, 36);
        c.bass(p, Bass, bars, Bar, k.bass, {0, 3, 6, 8, 11, 14}, {0, 1, 0, 0, 1, 0}, 54, 2);
        caveGroove(c, k, p, true);
        c.melody(p, Pluck, CaveTheme, k.pluck, 48, p >= 6 ? 12 : 0);
        // The lead joins the pluck on the same theme for the last two cave patterns, at half its
        // volume.
        if (p >= 6) c.melody(p, Lead, CaveTheme, k.lead, 24);
        drips(c, k, p, 40 + static_cast<std::uint64_t>(p), 4);
    }
    // A snare roll over the last half bar, leading into the crash that opens pattern 8.
    c.hitsEvery(7, Snare, k.snare, 60, 56, 1, 40);
    // 8-12: the hall rocks.
    for (int p = 8; p <= 12; ++p) {
        const std::vector<Chord>& bars = p >= 11 ? RockChorus : Rock;
        c.pads(p, Pad1, bars, Bar, k.guitar, 52, 50);
        for (int b = 0; b < 4; ++b)
            for (int r : {6, 10}) {
                // The same base note 52 as the pads call above, so the stabs on rows 6 and 10 stay
                // in the register of the chord they repeat. The loop reads three notes from the
                // voicing, for power chords too.
                const std::vector<int> v = voicing(bars[static_cast<size_t>(b)], 52);
                for (int i = 0; i < 3; ++i) c.note(p, b * Bar + r, Pad1 + i, v[static_cast<size_t>(i)], k.guitar, 44);
            }
        c.bass(p, Bass, bars, Bar, k.bass, {0, 2, 4, 6, 8, 10, 12, 14}, {0}, 58, 1);
        rockBeat(c, k, p);
        // Pattern 8 leaves the lead out. From 11 the lead and the chords change together, since
        // each lead is written over its own progression.
        if (p >= 9) c.melody(p, Lead, p >= 11 ? RockChorusLead : RockLead, k.lead, 46, 12);
        // Row 48 is where both leads start a held note, 12 rows long in one and 8 in the other.
        if (p >= 9) c.effect(p, 48, Lead, 'H', 0x36);
        c.note(p, 0, Crash, 60, k.crash, p == 8 ? 64 : 40);
    }
    // 13: winding down, 14: the last chord.
    c.pads(13, Pad1, Rock, Bar, k.pad, 57, 44);
    c.bass(13, Bass, Rock, Bar, k.bass, {0, 8}, {0}, 50, 6);
    // Cave's chords have the thirds that the power chords lack, over the same roots, so the
    // arpeggio brings back the cave's colour.
    c.arpeggio(13, Pluck, Cave, Bar, k.pluck, 69, 2, 2, 30);
    c.hits(13, Kick, k.kick, 60, {0, 16, 32, 48}, 50);
    c.note(13, 0, Crash, 60, k.crash, 48);
    c.pads(14, Pad1, {{45, Quality::Minor}}, 64, k.pad, 57, 44);
    c.note(14, 0, Bass, 33, k.bass, 50);
    c.note(14, 0, Crash, 60, k.crash, 40);
    // Releases the held notes 5.6 s into the pattern, leaving 16 rows, about 1.9 s, for them to
    // die away.
    c.off(14, 48, Pad1);
    c.off(14, 48, Pad2);
    c.off(14, 48, Pad3);
    c.off(14, 48, Bass);
    // Each pattern plays once, in order, 112.5 seconds in all.
    song.orders = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    return song;
}

}  // namespace content
