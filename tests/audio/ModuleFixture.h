// Writes tiny but valid Scream Tracker 3 and Impulse Tracker modules for the
// audio tests: one looped square-wave sample, one note per pattern, patterns
// cut short by a pattern break so a test walks several orders in a few seconds.
#pragma once

#include <cstdint>
#include <vector>

struct TinySong {
    int speed = 3;                      // ticks per row
    int tempo = 150;                    // 2.5 / tempo seconds per tick
    int rowsPerPattern = 8;             // rows played before the break
    std::vector<int> orders{0, 1, 2};   // pattern of each order
    int patterns = 3;
};

std::vector<std::uint8_t> writeS3m(const TinySong& song);
std::vector<std::uint8_t> writeIt(const TinySong& song);

// Sample frames one row lasts at 44100 Hz.
inline double framesPerRow(const TinySong& song) { return 44100.0 * 2.5 / song.tempo * song.speed; }
