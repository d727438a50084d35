// The story intro: five lines of text, five seconds each, then a fade. The
// music follows the story: a lonely pixel blips alone over a dark pad, a
// second voice answers when he meets the girl, a third joins for the baby,
// and the three sound together as a chord for the triangle, under wind and
// a slow D minor progression.
#include "content/IntroTrack.h"

#include "content/Random.h"
#include "content/Synth.h"
#include "formats/Mp3Encoder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace content {
namespace {

constexpr int Rate = 44100;
constexpr double Seconds = 28.0;

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(size_t n) : left(n), right(n) {}
    void add(size_t i, double v, double pan)
    {
        if (i >= left.size()) return;
        left[i] += static_cast<float>(v * std::cos(pan * std::numbers::pi / 2));
        right[i] += static_cast<float>(v * std::sin(pan * std::numbers::pi / 2));
    }
};

double frequency(double pitch) { return synth::pitchFrequency(pitch); }

// Slow pad: detuned band-limited-enough saws through a lowpass, one chord
// per five seconds with overlapping swells.
void pad(Stereo& out)
{
    const std::array<std::array<int, 4>, 6> chords = {{
        {50, 57, 62, 65},
        {46, 53, 58, 62},
        {41, 53, 57, 60},
        {48, 55, 60, 64},
        {50, 57, 62, 65},
        {50, 57, 62, 69},
    }};
    for (size_t c = 0; c < chords.size(); ++c) {
        const double start = 5.0 * static_cast<double>(c) - 0.8, length = c + 1 == chords.size() ? 8.8 : 6.6;
        for (size_t v = 0; v < 4; ++v) {
            for (int d = 0; d < 2; ++d) {
                const double f = frequency(chords[c][v]) * (d ? 1.0035 : 0.9965);
                const double pan = d ? 0.7 : 0.3;
                double phase = 0.37 * static_cast<double>(v + d), low = 0, band = 0;
                const size_t first = static_cast<size_t>(std::max(0.0, start) * Rate);
                const size_t last = static_cast<size_t>((start + length) * Rate);
                for (size_t i = first; i < last; ++i) {
                    const double t = static_cast<double>(i) / Rate - start;
                    phase += f / Rate;
                    phase -= std::floor(phase);
                    const double saw = 2 * phase - 1;
                    const double cutoff = 500 + 700 * std::sin(std::numbers::pi * t / length);
                    const double k = 2 * std::sin(std::numbers::pi * cutoff / Rate);
                    low += k * band;
                    band += k * (saw - low - 0.7 * band);
                    const double env = std::sin(std::numbers::pi * std::clamp(t / length, 0.0, 1.0));
                    out.add(i, low * env * 0.05, pan);
                }
            }
        }
    }
}

void drone(Stereo& out)
{
    const double f = frequency(26);
    for (size_t i = 0; i < out.left.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double swell = std::min(1.0, t / 4) * (0.8 + 0.2 * std::sin(2 * std::numbers::pi * t / 7));
        const double v = std::sin(2 * std::numbers::pi * f * t) + 0.3 * std::sin(4 * std::numbers::pi * f * t + 0.5);
        out.add(i, v * swell * 0.09, 0.5);
    }
}

void wind(Stereo& out)
{
    Random rng(71);
    double lowL = 0, bandL = 0, lowR = 0, bandR = 0;
    for (size_t i = 0; i < out.left.size(); ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double cutoff =
            900 + 400 * std::sin(2 * std::numbers::pi * t / 9.0) + 200 * std::sin(2 * std::numbers::pi * t / 3.7);
        const double k = 2 * std::sin(std::numbers::pi * cutoff / Rate);
        const double nl = rng.uniform() * 2 - 1, nr = rng.uniform() * 2 - 1;
        lowL += k * bandL;
        bandL += k * (nl - lowL - 0.25 * bandL);
        lowR += k * bandR;
        bandR += k * (nr - lowR - 0.25 * bandR);
        const double gust = 0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / 6.0 + 1);
        out.left[i] += static_cast<float>(bandL * 0.03 * gust);
        out.right[i] += static_cast<float>(bandR * 0.03 * (1 - gust * 0.5));
    }
}

// A soft FM blip: the pixel's voice.
void blip(Stereo& out, double time, double pitch, double pan, double level)
{
    const double f = frequency(pitch);
    const size_t first = static_cast<size_t>(time * Rate);
    for (size_t j = 0; j < static_cast<size_t>(1.6 * Rate); ++j) {
        const double t = static_cast<double>(j) / Rate;
        const double mod = 1.4 * std::exp(-t * 6) * std::sin(2 * std::numbers::pi * f * 2 * t);
        const double env = std::min(1.0, t / 0.004) * std::exp(-t * 2.6);
        out.add(first + j, std::sin(2 * std::numbers::pi * f * t + mod) * env * level, pan);
    }
}

void voices(Stereo& out)
{
    // Line 1 (0-5 s): one lonely voice on D.
    for (double t : {0.6, 1.85, 3.1, 4.35}) blip(out, t, 74, 0.5, 0.16);
    // Line 2 (5-10 s): still alone, falling.
    const double lonely[] = {74, 72, 70, 69};
    for (int i = 0; i < 4; ++i) blip(out, 5.6 + 1.25 * i, lonely[i], 0.45, 0.15);
    // Line 3 (10-15 s): the girl answers a third above.
    for (int i = 0; i < 4; ++i) {
        blip(out, 10.6 + 1.25 * i, 72 + (i % 2 ? 2 : 0), 0.35, 0.14);
        blip(out, 11.2 + 1.25 * i, 76 + (i % 2 ? 1 : 0), 0.68, 0.12);
    }
    // Line 4 (15-20 s): a small third voice high up.
    for (int i = 0; i < 4; ++i) {
        blip(out, 15.6 + 1.25 * i, 72, 0.35, 0.13);
        blip(out, 15.9 + 1.25 * i, 76, 0.65, 0.11);
        blip(out, 16.2 + 1.25 * i, 84 + (i % 2 ? 3 : 0), 0.5, 0.09);
    }
    // Line 5 (20-25 s): together, a triangle of notes, then ringing out.
    for (int i = 0; i < 4; ++i)
        for (auto [pitch, pan] : {std::pair{74.0, 0.3}, std::pair{77.0, 0.5}, std::pair{81.0, 0.7}})
            blip(out, 20.6 + 1.25 * i, pitch, pan, 0.11);
    for (auto [pitch, pan] : {std::pair{62.0, 0.3}, std::pair{69.0, 0.5}, std::pair{74.0, 0.7}, std::pair{77.0, 0.6}})
        blip(out, 25.6, pitch, pan, 0.12);
}

// Schroeder reverb: four parallel combs and two all-passes per side.
void reverb(Stereo& in)
{
    auto process = [](const std::vector<float>& dry, int offset) {
        const std::array<int, 4> combs = {1557 + offset, 1617 + offset, 1491 + offset, 1422 + offset};
        std::vector<float> wet(dry.size());
        for (int length : combs) {
            std::vector<double> line(static_cast<size_t>(length));
            double filtered = 0;
            for (size_t i = 0; i < dry.size(); ++i) {
                const size_t at = i % static_cast<size_t>(length);
                const double out = line[at];
                filtered = out * 0.6 + filtered * 0.4;
                line[at] = dry[i] + filtered * 0.84;
                wet[i] += static_cast<float>(out * 0.25);
            }
        }
        for (int length : {556 + offset, 341 + offset}) {
            std::vector<double> line(static_cast<size_t>(length));
            for (size_t i = 0; i < wet.size(); ++i) {
                const size_t at = i % static_cast<size_t>(length);
                const double buffered = line[at];
                const double out = -wet[i] + buffered;
                line[at] = wet[i] + buffered * 0.5;
                wet[i] = static_cast<float>(out);
            }
        }
        return wet;
    };
    const std::vector<float> wl = process(in.left, 0), wr = process(in.right, 23);
    for (size_t i = 0; i < in.left.size(); ++i) {
        in.left[i] = in.left[i] * 0.75f + wl[i] * 0.45f;
        in.right[i] = in.right[i] * 0.75f + wr[i] * 0.45f;
    }
}

}  // namespace

std::vector<std::int16_t> introTrackPcm()
{
    const size_t n = static_cast<size_t>(Seconds * Rate);
    Stereo mix(n);
    drone(mix);
    pad(mix);
    wind(mix);
    voices(mix);
    reverb(mix);
    float peak = 1e-6f;
    for (size_t i = 0; i < n; ++i) peak = std::max({peak, std::fabs(mix.left[i]), std::fabs(mix.right[i])});
    const float gain = 0.8f / peak;
    std::vector<std::int16_t> pcm(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double fade = std::min({1.0, t / 0.5, (Seconds - t) / 3.0});
        pcm[2 * i] = static_cast<std::int16_t>(std::lround(mix.left[i] * gain * fade * 32767));
        pcm[2 * i + 1] = static_cast<std::int16_t>(std::lround(mix.right[i] * gain * fade * 32767));
    }
    return pcm;
}

formats::Bytes introTrackMp3()
{
    std::string error;
    formats::Bytes mp3 = formats::encodeMp3(introTrackPcm(), formats::Mp3Settings{}, error);
    if (mp3.empty()) throw std::runtime_error("intro_one.mp3: " + error);
    const formats::Bytes tag = formats::id3v1Tag({"The Pixel", "Marlowick & Kestra", "Sorvanel", "2024", "intro", 52});
    mp3.insert(mp3.end(), tag.begin(), tag.end());
    return mp3;
}

}  // namespace content
