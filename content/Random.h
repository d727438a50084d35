// Deterministic random numbers and value noise for the content generator; every
// generator function owns its own Random with a fixed seed.
#pragma once

#include <cmath>
#include <cstdint>

namespace content {

class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, 1).
    double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    int below(int n) { return static_cast<int>(uniform() * n); }

private:
    std::uint64_t state_;
};

// Hash of integer lattice coordinates to [0, 1).
inline double latticeValue(int x, int y, int z, std::uint32_t seed)
{
    std::uint32_t h = seed * 0x27D4EB2Du;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
    h = (h << 11) | (h >> 21);
    h ^= static_cast<std::uint32_t>(z) * 0x165667B1u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h & 0xFFFFFF) / 16777216.0;
}

inline double smoothStep(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise in [0, 1) over 3D space, smoothly interpolated between lattice
// points; `period` > 0 wraps x and y so textures tile.
inline double valueNoise(double x, double y, double z, std::uint32_t seed, int period = 0)
{
    const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y)),
              zi = static_cast<int>(std::floor(z));
    const double fx = smoothStep(x - xi), fy = smoothStep(y - yi), fz = smoothStep(z - zi);
    auto wrap = [period](int v) { return period > 0 ? ((v % period) + period) % period : v; };
    double c[2][2][2];
    for (int dz = 0; dz < 2; ++dz)
        for (int dy = 0; dy < 2; ++dy)
            for (int dx = 0; dx < 2; ++dx) c[dz][dy][dx] = latticeValue(wrap(xi + dx), wrap(yi + dy), zi + dz, seed);
    auto lerp = [](double a, double b, double t) { return a + (b - a) * t; };
    const double z0 = lerp(lerp(c[0][0][0], c[0][0][1], fx), lerp(c[0][1][0], c[0][1][1], fx), fy);
    const double z1 = lerp(lerp(c[1][0][0], c[1][0][1], fx), lerp(c[1][1][0], c[1][1][1], fx), fy);
    return lerp(z0, z1, fz);
}

// Fractal sum of value noise octaves, normalised to [0, 1).
inline double fractalNoise(double x, double y, double z, std::uint32_t seed, int octaves, int period = 0)
{
    double sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * valueNoise(x * frequency, y * frequency, z * frequency, seed + 101u * i,
                                      period > 0 ? period * static_cast<int>(frequency) : 0);
        total += amplitude;
        amplitude *= 0.5;
        frequency *= 2;
    }
    return sum / total;
}

}  // namespace content
