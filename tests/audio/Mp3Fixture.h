// Short MP3 tracks for the audio tests, encoded with formats/Mp3Encoder.h: a
// sine tone at one of the MPEG sample rates, without a VBR header frame, so
// every frame of the file is sound.
#pragma once

#include <cstdint>
#include <vector>

// `samples` sample frames of a 440 Hz tone (mono or stereo) at `rate`.
std::vector<std::uint8_t> encodeTone(int rate, int channels, int samples);
