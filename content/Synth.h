// Sample synthesis for the tracker modules and the intro track: drums,
// single-cycle and chorused loops, plucked and struck tones, all computed
// from fixed seeds. Called by the song generators.
#pragma once

#include "formats/Module.h"

#include <cstdint>
#include <vector>

namespace content::synth {

// Frequency of pitch 60, the pitch at which a sample plays at its own rate.
constexpr double MiddleC = 261.6255653;

double pitchFrequency(double pitch);

// Float samples to a module sample, normalised to the given peak.
formats::Sample toSample(const char* name, const std::vector<float>& wave, std::uint32_t rate, float peak = 0.95f);

// Harmonic spectrum of one waveform cycle: amplitude of harmonic k (1-based).
enum class Wave { Saw, Square, Pulse25, Triangle, Organ, SoftSaw };

// One looped cycle of `length` samples whose pitch 60 plays at MiddleC.
formats::Sample singleCycle(const char* name, Wave wave, int length, double brightness);

// A chorused, slowly beating loop of detuned saws (one second at 22050 Hz),
// for pads and strings; `voices` oscillators, filtered by `brightness`.
formats::Sample chorusLoop(const char* name, int voices, double brightness, std::uint32_t seed);

// Drums.
formats::Sample kick(const char* name, double startHz, double endHz, double decay, double click);
formats::Sample snare(const char* name, double tone, double noise, double decay, std::uint32_t seed);
formats::Sample hat(const char* name, double decay, std::uint32_t seed);
formats::Sample clap(const char* name, std::uint32_t seed);
formats::Sample crash(const char* name, double decay, std::uint32_t seed);

// Struck and plucked tones at pitch 60.
formats::Sample bell(const char* name, double ratio, double index, double decay);
formats::Sample pluck(const char* name, double decay, double brightness, std::uint32_t seed);
// A decaying chord-stab tone: bright detuned saws with a falling filter.
formats::Sample stab(const char* name, double decay);
// A rising noise sweep for build-ups.
formats::Sample riser(const char* name, double seconds, std::uint32_t seed);

}  // namespace content::synth
