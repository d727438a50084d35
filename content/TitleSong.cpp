// The title music: D minor at 180 beats per minute, four rows a beat. Orders
// 0 to 4 build up from pads to a full breakbeat, orders 5 to 8 hit chord
// stabs on the rows the title part cuts to, order 9 plays out while the
// title fades, order 10 is the final chord that ends the part.
#include "content/Compose.h"
#include "content/Songs.h"
#include "content/Synth.h"

namespace content {
namespace {

constexpr int Bar = 16;

// The values index channelPan, which needs one entry for each of the 14 channels in this order.
enum Channel { Kick, Snare, Hat, Bass, Pad1, Pad2, Pad3, Lead, Arp, Stab1, Stab2, Stab3, Crash, Clap, ChannelCount };
// Ties the enum to the constant in Songs.h: putting a channel in front of Stab1 without changing
// that constant stops the build.
static_assert(Stab1 == TitleAccentChannel);

// One chord per bar: D minor, B flat, F and C. The accent patterns use the two lists below
// instead, both ending on A major, which leads back to D minor.
const std::vector<Chord> Verse = {
    {38, Quality::Minor}, {34, Quality::Major}, {41, Quality::Major}, {36, Quality::Major}};
const std::vector<Chord> Hits1 = {
    {38, Quality::Minor}, {34, Quality::Major}, {43, Quality::Minor}, {33, Quality::Major}};
const std::vector<Chord> Hits2 = {
    {38, Quality::Minor}, {41, Quality::Major}, {43, Quality::Minor}, {33, Quality::Major}};

const std::vector<MelodyNote> ThemeA = {
    {0, 69, 6},   {6, 74, 4},  {10, 77, 6}, {16, 74, 6}, {22, 72, 4}, {26, 74, 6},
    {32, 81, 10}, {42, 79, 6}, {48, 76, 6}, {54, 72, 4}, {58, 67, 6},
};
// Starts a note on each of the TitleCueRows and nowhere else, so the lead lands together with the
// stabs; change both together. The last note, 73, is C sharp, the third of the A major chord below
// it.
const std::vector<MelodyNote> ThemeB = {
    {0, 74, 10},  {10, 72, 6}, {16, 74, 3}, {19, 77, 3}, {22, 76, 4}, {26, 74, 6},
    {32, 70, 10}, {42, 69, 6}, {48, 67, 6}, {54, 69, 4}, {58, 73, 6},
};

// Instrument numbers as returned by the composer, so that the pattern helpers can share one set.
struct Kit {
    int kick, snare, hat, openHat, bass, pad, lead, bell, stab, crash, riser, clap;
};

Kit makeKit(Composer& c)
{
    using namespace synth;
    Kit k{};
    k.kick = c.instrument(kick("Kick", 160, 48, 0.12, 0.6), {}, 64);
    k.snare = c.instrument(snare("Snare", 0.7, 1.0, 0.09, 3), {}, 52);
    k.hat = c.instrument(hat("Hat", 0.025, 5), {}, 22);
    k.openHat = c.instrument(hat("Open hat", 0.12, 6), {}, 26);
    k.bass = c.instrument(singleCycle("Bass", Wave::Saw, 256, 10), {{{0, 64}, {6, 48}, {30, 40}}, 2, 600}, 48);
    k.pad = c.instrument(chorusLoop("Pad", 5, 12, 11), {{{0, 0}, {30, 48}, {60, 40}}, 2, 160}, 56);
    k.lead = c.instrument(singleCycle("Lead", Wave::Pulse25, 256, 24), {{{0, 0}, {2, 64}, {12, 50}}, 2, 400}, 34);
    k.bell = c.instrument(bell("Bell", 3.5, 2.2, 0.3), {}, 26);
    k.stab = c.instrument(stab("Stab", 0.22), {}, 38);
    k.crash = c.instrument(crash("Crash", 0.5, 9), {}, 34);
    k.riser = c.instrument(riser("Riser", 1.3, 13), {}, 40);
    k.clap = c.instrument(clap("Clap", 15), {}, 40);
    return k;
}

// Fills only the first `bars` bars, so a caller can put something else in the rest of the pattern.
void breakbeat(Composer& c, const Kit& k, int p, int bars)
{
    for (int b = 0; b < bars; ++b) {
        const int o = b * Bar;
        c.hits(p, Kick, k.kick, 60, {o, o + 10}, 64);
        c.hits(p, Snare, k.snare, 60, {o + 4, o + 12}, 56);
        // A quiet extra snare on the last row of each second bar leads into the next one.
        if (b % 2) c.note(p, o + 15, Snare, 60, k.snare, 24);
        // Rows 6 and 14 of a bar take the open hat. It shares the channel with the closed hat, so
        // the next hit cuts it off. Rows divisible by 4 are louder.
        for (int r = 0; r < Bar; r += 2) c.note(p, o + r, Hat, 60, r % 8 == 6 ? k.openHat : k.hat, r % 4 ? 28 : 40);
    }
}

// Expects four chords, one for each bar of a 64-row pattern.
void accents(Composer& c, const Kit& k, int p, const std::vector<Chord>& bars)
{
    for (int row : TitleCueRows) {
        // The bar number picks the chord: row 26 gives 26 / 16 = 1, the second chord. Its three
        // notes go to three channels so that they sound together.
        const std::vector<int> chord = voicing(bars[static_cast<size_t>(row / Bar)], 66);
        c.note(p, row, Stab1, chord[0], k.stab, 60);
        c.note(p, row, Stab2, chord[1], k.stab, 56);
        c.note(p, row, Stab3, chord[2], k.stab, 56);
        c.note(p, row, Kick, 60, k.kick, 64);
        c.note(p, row, Bass, bars[static_cast<size_t>(row / Bar)].root, k.bass, 60);
    }
    // The steady beat uses channels that the cue loop leaves alone, so it cannot overwrite an
    // accent.
    for (int r = 4; r < 64; r += 8) c.note(p, r, Snare, 60, k.snare, 58);
    for (int r = 12; r < 64; r += 16) c.note(p, r, Clap, 60, k.clap, 44);
    for (int r = 2; r < 64; r += 4) c.note(p, r, Hat, 60, k.hat, 34);
    c.note(p, 0, Crash, 60, k.crash, 60);
}

}  // namespace

formats::Song titleSong()
{
    formats::Song song;
    song.title = "Sorvanel - Title";
    song.channels = ChannelCount;
    song.speed = 6;
    // A row takes 6 * 2.5 / 180 s, so 12 rows pass each second and a 64-row pattern lasts 5.33 s.
    // Changing speed or tempo shifts the accents in time against the picture.
    song.tempo = 180;
    song.globalVolume = 128;
    song.mixVolume = 72;
    song.channelPan = {32, 32, 40, 32, 18, 32, 46, 26, 44, 20, 32, 44, 32, 36};
    song.message = "Sorvanel title music\nsynthesised samples, composed in code";
    Composer c(song);
    // The instruments come first because the notes below refer to their numbers.
    const Kit k = makeKit(c);

    // 0: pads alone, a bell answering every two beats.
    c.pads(0, Pad1, Verse, Bar, k.pad, 62, 44);
    for (int b = 0; b < 4; ++b) {
        const std::vector<int> v = voicing(Verse[static_cast<size_t>(b)], 74);
        c.note(0, b * Bar + 8, Arp, v[2], k.bell, 30);
        c.note(0, b * Bar + 14, Arp, v[1], k.bell, 22);
    }
    // 1: hats and a sustained bass come in.
    c.pads(1, Pad1, Verse, Bar, k.pad, 62, 48);
    c.arpeggio(1, Arp, Verse, Bar, k.bell, 74, 4, 2, 26);
    c.bass(1, Bass, Verse, Bar, k.bass, {0}, {0}, 50, 14);
    c.hitsEvery(1, Hat, k.hat, 60, 2, 4, 30);
    // 2: half-time kick, eighth-note bass, sixteenth arpeggio.
    c.pads(2, Pad1, Verse, Bar, k.pad, 62, 48);
    c.arpeggio(2, Arp, Verse, Bar, k.bell, 74, 1, 2, 20);
    c.bass(2, Bass, Verse, Bar, k.bass, {0, 2, 6, 8, 10, 14}, {0, 1, 0, 0, 1, 0}, 52, 1);
    c.hits(2, Kick, k.kick, 60, {0, 16, 32, 48, 56}, 60);
    c.hitsEvery(2, Hat, k.hat, 60, 2, 2, 30);
    c.hits(2, Snare, k.snare, 60, {8, 24, 40}, 40);
    // From row 56 a quicker snare run replaces the fourth single hit and leads into the breakbeat.
    c.hitsEvery(2, Snare, k.snare, 60, 56, 2, 36);
    // 3: the full breakbeat and the theme.
    c.pads(3, Pad1, Verse, Bar, k.pad, 62, 40);
    c.arpeggio(3, Arp, Verse, Bar, k.bell, 74, 2, 2, 18);
    c.bass(3, Bass, Verse, Bar, k.bass, {0, 3, 6, 10, 12, 14}, {0, 0, 1, 0, 1, 0}, 54, 2);
    breakbeat(c, k, 3, 4);
    c.melody(3, Lead, ThemeA, k.lead, 48);
    c.note(3, 0, Crash, 60, k.crash, 50);
    // 4: build-up: the theme an octave up, a snare roll and a riser.
    c.pads(4, Pad1, Verse, Bar, k.pad, 64, 44);
    c.bass(4, Bass, Verse, Bar, k.bass, {0, 2, 4, 6, 8, 10, 12, 14}, {0, 1}, 54, 1);
    // Only two bars, which leaves rows 32 to 63 of the snare channel to the roll.
    breakbeat(c, k, 4, 2);
    // The volume climbs from 20 to 20 + 31 * 4 / 3 = 61, just under the tracker's maximum of 64.
    // Multiplying before the integer division keeps the climb even.
    for (int r = 32; r < 64; ++r) c.note(4, r, Snare, 60, k.snare, 20 + (r - 32) * 4 / 3);
    // Pitch 48 is an octave below 60, so the riser plays at half speed: its 1.3 s become 2.6 s and
    // nearly fill the remaining 32 rows, which last 2.67 s. It borrows the Crash channel, and the
    // crash on row 0 of the next pattern takes over.
    c.note(4, 32, Crash, 48, k.riser, 64);
    c.melody(4, Lead, ThemeA, k.lead, 46, 12);
    // Vibrato of speed 4 and depth 6 on the row where the theme's last note starts.
    c.effect(4, 58, Lead, 'H', 0x46);
    // 5 to 8: the accents, under the cut rows of the title.
    const std::vector<Chord>* hitChords[] = {&Hits1, &Hits1, &Hits2, &Hits2};
    // The four patterns grow step by step: 7 and 8 move to the second chord list and raise the
    // lead an octave, while 6 and 8 add the bell arpeggio.
    for (int i = 0; i < 4; ++i) {
        const int p = 5 + i;
        const std::vector<Chord>& bars = *hitChords[i];
        c.pads(p, Pad1, bars, Bar, k.pad, 62, 36);
        accents(c, k, p, bars);
        c.melody(p, Lead, ThemeB, k.lead, 46, i >= 2 ? 12 : 0);
        if (i % 2) c.arpeggio(p, Arp, bars, Bar, k.bell, 78, 2, 2, 16);
    }
    // 9: plays out under the fade.
    c.pads(9, Pad1, Verse, Bar, k.pad, 62, 48);
    c.arpeggio(9, Arp, Verse, Bar, k.bell, 74, 2, 2, 22);
    c.bass(9, Bass, Verse, Bar, k.bass, {0}, {0}, 48, 12);
    c.note(9, 0, Crash, 60, k.crash, 56);
    c.hits(9, Kick, k.kick, 60, {0, 16, 32, 48}, 52);
    // 10: the last chord.
    c.pads(10, Pad1, {{38, Quality::Minor}}, 64, k.pad, 62, 48);
    // Pitch 26 is D, an octave below the root of the chord.
    c.note(10, 0, Bass, 26, k.bass, 48);
    c.note(10, 0, Crash, 60, k.crash, 40);
    // Orders and pattern numbers are the same here, so the accents in patterns 5 to 8 fall on the
    // orders named in Songs.h. Inserting an order before them would shift the cues.
    song.orders = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return song;
}

}  // namespace content
