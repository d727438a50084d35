// WAV (RIFF) files of 16-bit PCM: the header and little-endian samples.
// Called by the headless audio device's recording and by mp3dec.
#pragma once

#include "formats/Bytes.h"

#include <cstddef>
#include <cstdint>

namespace formats {

constexpr std::size_t WavHeaderBytes = 44;

// The header of `dataBytes` of 16-bit PCM. A RIFF size field holds 32 bits:
// a longer recording keeps its samples but the header caps the length it
// announces.
Bytes wavHeader(int sampleRate, int channels, std::uint64_t dataBytes);

// Appends `count` samples as 16-bit little-endian, whatever the machine's order.
void appendPcm16le(Bytes& to, const std::int16_t* samples, std::size_t count);

}  // namespace formats
