#include "content/Synth.h"

#include "content/Random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content::synth {
namespace {

// Chamberlin state-variable filter; cutoff in Hz, resonance damping 0..2.
struct Filter {
    double low = 0, band = 0;
    double lowpass(double in, double cutoff, double rate, double damping)
    {
        const double f = 2 * std::sin(std::numbers::pi * std::min(cutoff, rate / 6) / rate);
        low += f * band;
        const double high = in - low - damping * band;
        band += f * high;
        return low;
    }
    double bandpass(double in, double cutoff, double rate, double damping)
    {
        lowpass(in, cutoff, rate, damping);
        return band;
    }
};

double noise(Random& rng) { return rng.uniform() * 2 - 1; }

double harmonic(Wave wave, int k)
{
    switch (wave) {
    case Wave::Saw: return 1.0 / k;
    case Wave::Square: return k % 2 ? 1.0 / k : 0.0;
    case Wave::Pulse25: return std::sin(std::numbers::pi * k * 0.25) / k;
    case Wave::Triangle: return k % 2 ? ((k / 2) % 2 ? -1.0 : 1.0) / (k * k) : 0.0;
    case Wave::Organ:
        return k == 1 ? 1.0 : k == 2 ? 0.6 : k == 3 ? 0.45 : k == 4 ? 0.3 : k == 6 ? 0.2 : k == 8 ? 0.15 : 0.0;
    case Wave::SoftSaw: return 1.0 / (k * std::sqrt(static_cast<double>(k)));
    }
    return 0;
}

double rolloff(int k, double brightness) { return 1.0 / std::sqrt(1 + std::pow(k / brightness, 4)); }

}  // namespace

double pitchFrequency(double pitch) { return MiddleC * std::pow(2.0, (pitch - 60) / 12); }

formats::Sample toSample(const char* name, const std::vector<float>& wave, std::uint32_t rate, float peak)
{
    float top = 1e-9f;
    for (float v : wave) top = std::max(top, std::fabs(v));
    formats::Sample s;
    s.name = name;
    s.rate = rate;
    s.data.reserve(wave.size());
    for (float v : wave) s.data.push_back(static_cast<std::int16_t>(std::lround(v / top * peak * 32767)));
    return s;
}

formats::Sample singleCycle(const char* name, Wave wave, int length, double brightness)
{
    std::vector<float> w(static_cast<size_t>(length));
    const int top = std::min(length / 2 - 1, 80);
    for (int k = 1; k <= top; ++k) {
        const double a = harmonic(wave, k) * rolloff(k, brightness);
        if (a == 0) continue;
        for (int i = 0; i < length; ++i)
            w[static_cast<size_t>(i)] += static_cast<float>(a * std::sin(2 * std::numbers::pi * k * i / length));
    }
    formats::Sample s = toSample(name, w, static_cast<std::uint32_t>(std::lround(MiddleC * length)), 0.8f);
    s.loop = true;
    s.loopStart = 0;
    s.loopEnd = static_cast<std::uint32_t>(length);
    return s;
}

formats::Sample chorusLoop(const char* name, int voices, double brightness, std::uint32_t seed)
{
    constexpr int Rate = 22050;
    constexpr double Base = 262;
    Random rng(seed);
    std::vector<float> w(Rate);
    for (int v = 0; v < voices; ++v) {
        const double f = Base + ((v + 1) / 2) * (v % 2 ? 1 : -1);
        const int top = static_cast<int>(9000 / f);
        for (int k = 1; k <= top; ++k) {
            const double a = rolloff(k, brightness) / k;
            const double phase = rng.uniform() * 2 * std::numbers::pi;
            const double step = 2 * std::numbers::pi * k * f / Rate;
            for (int i = 0; i < Rate; ++i)
                w[static_cast<size_t>(i)] += static_cast<float>(a * std::sin(step * i + phase));
        }
    }
    formats::Sample s = toSample(name, w, static_cast<std::uint32_t>(std::lround(Rate * MiddleC / Base)), 0.8f);
    s.loop = true;
    s.loopEnd = Rate;
    return s;
}

formats::Sample kick(const char* name, double startHz, double endHz, double decay, double click)
{
    constexpr int Rate = 22050;
    const int n = static_cast<int>(Rate * std::min(decay * 5, 0.6));
    std::vector<float> w(static_cast<size_t>(n));
    Random rng(7);
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double f = endHz + (startHz - endHz) * std::exp(-t / 0.035);
        phase += 2 * std::numbers::pi * f / Rate;
        const double body = std::sin(phase) * std::exp(-t / decay);
        const double hit = t < 0.004 ? noise(rng) * click * (1 - t / 0.004) : 0.0;
        w[static_cast<size_t>(i)] = static_cast<float>(std::tanh(1.6 * body) + hit);
    }
    return toSample(name, w, Rate);
}

formats::Sample snare(const char* name, double tone, double noiseLevel, double decay, std::uint32_t seed)
{
    constexpr int Rate = 22050;
    const int n = static_cast<int>(Rate * decay * 5);
    std::vector<float> w(static_cast<size_t>(n));
    Random rng(seed);
    Filter f;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double body =
            tone * (std::sin(2 * std::numbers::pi * 185 * t) + 0.5 * std::sin(2 * std::numbers::pi * 330 * t)) *
            std::exp(-t / 0.05);
        const double rattle = noiseLevel * f.bandpass(noise(rng), 4200, Rate, 0.9) * 2.2 * std::exp(-t / decay);
        w[static_cast<size_t>(i)] = static_cast<float>(body + rattle);
    }
    return toSample(name, w, Rate);
}

formats::Sample hat(const char* name, double decay, std::uint32_t seed)
{
    constexpr int Rate = 44100;
    const int n = static_cast<int>(Rate * decay * 5);
    std::vector<float> w(static_cast<size_t>(n));
    Random rng(seed);
    double previous = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double x = noise(rng);
        const double metal = 0.3 * (std::sin(2 * std::numbers::pi * 6100 * t) > 0 ? 1 : -1) *
                             (std::sin(2 * std::numbers::pi * 8300 * t) > 0 ? 1 : -1);
        const double high = (x + metal) - previous;
        previous = x + metal;
        w[static_cast<size_t>(i)] = static_cast<float>(high * std::exp(-t / decay));
    }
    return toSample(name, w, Rate);
}

formats::Sample clap(const char* name, std::uint32_t seed)
{
    constexpr int Rate = 22050;
    const int n = Rate * 3 / 10;
    std::vector<float> w(static_cast<size_t>(n));
    Random rng(seed);
    Filter f;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double env = std::exp(-t / 0.06);
        for (double burst : {0.0, 0.011, 0.022})
            if (t >= burst && t < burst + 0.01) env = std::max(env, std::exp(-(t - burst) / 0.004));
        w[static_cast<size_t>(i)] = static_cast<float>(f.bandpass(noise(rng), 1300, Rate, 0.6) * env);
    }
    return toSample(name, w, Rate);
}

formats::Sample crash(const char* name, double decay, std::uint32_t seed)
{
    constexpr int Rate = 22050;
    const int n = static_cast<int>(Rate * std::min(decay * 3, 1.6));
    std::vector<float> w(static_cast<size_t>(n));
    Random rng(seed);
    double previous = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double metal = 0;
        for (double f : {431.0, 587.0, 829.0, 1187.0, 1493.0, 2011.0})
            metal += std::sin(2 * std::numbers::pi * f * t) > 0 ? 0.12 : -0.12;
        const double x = noise(rng) + metal;
        const double high = x - 0.7 * previous;
        previous = x;
        const double attack = std::min(1.0, t / 0.002);
        w[static_cast<size_t>(i)] = static_cast<float>(high * attack * std::exp(-t / decay));
    }
    return toSample(name, w, Rate);
}

formats::Sample bell(const char* name, double ratio, double index, double decay)
{
    constexpr int Rate = 22050;
    const int n = static_cast<int>(Rate * std::min(decay * 4, 1.4));
    std::vector<float> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double modulator =
            index * std::exp(-t / (decay * 0.4)) * std::sin(2 * std::numbers::pi * MiddleC * ratio * t);
        const double attack = std::min(1.0, t / 0.002);
        w[static_cast<size_t>(i)] = static_cast<float>(std::sin(2 * std::numbers::pi * MiddleC * t + modulator) *
                                                       attack * std::exp(-t / decay));
    }
    return toSample(name, w, Rate);
}

formats::Sample pluck(const char* name, double decay, double brightness, std::uint32_t seed)
{
    constexpr int Rate = 22050;
    constexpr int Delay = 84;  // 22050 / 84 Hz, mapped to pitch 60 by the playback rate
    const int n = static_cast<int>(Rate * std::min(decay * 4, 1.2));
    Random rng(seed);
    std::vector<double> line(Delay);
    for (double& v : line) v = noise(rng);
    std::vector<float> w(static_cast<size_t>(n));
    const double loss = std::exp(-1.0 / (decay * Rate / Delay));
    for (int i = 0; i < n; ++i) {
        const size_t at = static_cast<size_t>(i % Delay);
        const double out = line[at];
        const double next = line[(at + 1) % Delay];
        line[at] = loss * (brightness * out + (1 - brightness) * 0.5 * (out + next));
        w[static_cast<size_t>(i)] = static_cast<float>(out);
    }
    return toSample(name, w, static_cast<std::uint32_t>(std::lround(MiddleC * Delay)));
}

formats::Sample stab(const char* name, double decay)
{
    constexpr int Rate = 22050;
    const int n = static_cast<int>(Rate * std::min(decay * 4, 1.0));
    std::vector<float> w(static_cast<size_t>(n));
    Filter f;
    const double freqs[] = {MiddleC * 0.997, MiddleC, MiddleC * 1.004};
    double phases[] = {0, 0.3, 0.6};
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / Rate;
        double x = 0;
        for (int v = 0; v < 3; ++v) {
            phases[v] += freqs[v] / Rate;
            phases[v] -= std::floor(phases[v]);
            x += 2 * phases[v] - 1;
        }
        const double cutoff = 600 + 5000 * std::exp(-t / (decay * 0.5));
        const double attack = std::min(1.0, t / 0.003);
        w[static_cast<size_t>(i)] = static_cast<float>(f.lowpass(x, cutoff, Rate, 0.5) * attack * std::exp(-t / decay));
    }
    return toSample(name, w, Rate);
}

formats::Sample riser(const char* name, double seconds, std::uint32_t seed)
{
    constexpr int Rate = 22050;
    const int n = static_cast<int>(Rate * seconds);
    std::vector<float> w(static_cast<size_t>(n));
    Random rng(seed);
    Filter f;
    for (int i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / n;
        const double cutoff = 300 * std::pow(30.0, u);
        const double fade = u < 0.97 ? u * u : (1 - u) / 0.03;
        w[static_cast<size_t>(i)] = static_cast<float>(f.bandpass(noise(rng), cutoff, Rate, 0.3) * fade);
    }
    return toSample(name, w, Rate);
}

}  // namespace content::synth
