// Tracker songs (patterns of cells, samples, instruments with volume
// envelopes) and their writers as Impulse Tracker (.it) and Scream Tracker 3
// (.s3m) modules. Called by the content generator for the demo's music and by
// the audio tests and benchmarks for small songs.
#pragma once

#include "formats/Bytes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr int NoteOff = 255;
constexpr int NoteCut = 254;

// Effect commands by their tracker letter: 'A' speed, 'B' jump, 'C' break,
// 'D' volume slide, 'H' vibrato, 'J' arpeggio, 'S' special, 'T' tempo ...
constexpr std::uint8_t effect(char letter) { return static_cast<std::uint8_t>(letter - 'A' + 1); }

struct Cell {
    int note = -1;       // -1 none; 0..119 pitch with 60 the sample's own pitch; NoteOff, NoteCut
    int instrument = 0;  // 1-based, 0 none
    int volume = -1;     // 0..64, -1 none
    std::uint8_t command = 0;
    std::uint8_t param = 0;
};

struct Pattern {
    int rows = 64;
    int channels = 0;
    std::vector<Cell> cells;

    Pattern(int channelCount, int rowCount = 64)
        : rows(rowCount), channels(channelCount), cells(static_cast<size_t>(rowCount * channelCount))
    {
    }
    Cell& at(int row, int channel) { return cells.at(static_cast<size_t>(row * channels + channel)); }
    const Cell& at(int row, int channel) const { return cells.at(static_cast<size_t>(row * channels + channel)); }
};

struct Sample {
    std::string name;
    std::vector<std::int16_t> data;
    std::uint32_t rate = 22050;  // playback rate at pitch 60
    int volume = 64;
    bool loop = false;
    std::uint32_t loopStart = 0, loopEnd = 0;
};

struct EnvelopeNode {
    int tick;
    int value;  // 0..64
};

struct Instrument {
    std::string name;
    int sample = 1;                            // 1-based
    std::vector<EnvelopeNode> volumeEnvelope;  // empty: none
    int sustainNode = -1;
    int fadeOut = 256;  // 0..1024 per tick
    int globalVolume = 128;
};

struct Song {
    std::string title;
    int channels = 8;
    int speed = 6;
    int tempo = 125;
    int globalVolume = 128;
    int mixVolume = 48;
    std::vector<int> channelPan;  // 0..64 per channel, 32 centre
    std::vector<int> orders;
    std::vector<Pattern> patterns;
    std::vector<Sample> samples;
    std::vector<Instrument> instruments;  // empty: cells name samples directly
    std::string message;
};

// The module's bytes; empty, with the reason in `error`, when the song does
// not fit the format.
Bytes writeIt(const Song& song, std::string& error);
// Scream Tracker 3 has no instruments: cells name samples directly. Patterns
// have 64 rows and notes lie in octaves 0 to 7 (pitches 12 to 107).
Bytes writeS3m(const Song& song, std::string& error);

}  // namespace formats
