// One function per fuzz target: takes any bytes, feeds them to one reader of
// outside input and aborts when an invariant of the result breaks. Called by
// the libFuzzer entry (FuzzMain.cpp) and by the regression test that replays
// the inputs the fuzzer once found.
#pragma once

#include <cstdint>
#include <span>

using FuzzInput = std::span<const std::uint8_t>;

void fuzzMp3(FuzzInput input);
void fuzzObject(FuzzInput input);
void fuzzPackReader(FuzzInput input);
void fuzzPicture(FuzzInput input);
void fuzzScene(FuzzInput input);
void fuzzUnpacker(FuzzInput input);
