// Tiny but valid Scream Tracker 3 and Impulse Tracker modules for the audio
// tests and the audio soak benchmark, written with formats/Module.h: one
// looped square-wave sample, one note per pattern, patterns cut short by a
// pattern break so a test walks several orders in a few seconds.
#pragma once

#include "formats/Module.h"

#include <cstdint>
#include <string>
#include <vector>

struct TinySong {
    int speed = 3;                     // ticks per row
    int tempo = 150;                   // 2.5 / tempo seconds per tick
    int rowsPerPattern = 8;            // rows played before the break
    std::vector<int> orders{0, 1, 2};  // pattern of each order
    int patterns = 3;
};

// Two channels: channel 0 plays a note on row 0 of every pattern, a different
// pitch per pattern (C-5, D-5, E-5 ...), and channel 1 breaks the pattern on
// the last row played.
inline formats::Song tinyModule(const TinySong& tiny)
{
    constexpr int kSampleLength = 64;  // one period of the square wave, looped
    formats::Song song;
    song.title = "tiny";
    song.channels = 2;
    song.speed = tiny.speed;
    song.tempo = tiny.tempo;
    song.orders = tiny.orders;
    formats::Sample square;
    square.name = "square";
    for (int i = 0; i < kSampleLength; ++i) square.data.push_back(i < kSampleLength / 2 ? 16384 : -16384);
    square.rate = 8363 * 2;
    square.loop = true;
    square.loopEnd = kSampleLength;
    song.samples.push_back(square);
    for (int p = 0; p < tiny.patterns; ++p) {
        formats::Pattern pattern(song.channels);
        pattern.at(0, 0) = {60 + 2 * p, 1, 64, 0, 0};
        pattern.at(tiny.rowsPerPattern - 1, 1) = {-1, 0, -1, formats::effect('C'), 0};
        song.patterns.push_back(pattern);
    }
    return song;
}

inline std::vector<std::uint8_t> writeS3m(const TinySong& song)
{
    std::string error;
    return formats::writeS3m(tinyModule(song), error);
}

inline std::vector<std::uint8_t> writeIt(const TinySong& song)
{
    std::string error;
    return formats::writeIt(tinyModule(song), error);
}

// Sample frames one row lasts at 44100 Hz.
inline double framesPerRow(const TinySong& song) { return 44100.0 * 2.5 / song.tempo * song.speed; }
