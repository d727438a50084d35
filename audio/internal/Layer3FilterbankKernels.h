// The filterbank's loops written once over a lane type V: float for the
// portable build, GCC vector types of 4 and 8 floats for SSE2 and AVX2. Only
// Layer3Filterbank{Portable,Sse2,Avx2}.cpp include it, each compiled for its
// instruction set, so everything here has internal linkage and uses no
// library templates (a shared instantiation could be built for the wrong
// processor). Each lane does the same operations in the same order as a
// scalar would, so every build gives the same bits.
#pragma once

#include "audio/internal/Layer3Constants.h"
#include "audio/internal/Layer3Filterbank.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace audio::layer3 {

namespace {  // one copy per instruction set

#define LANES_INLINE [[gnu::always_inline]] inline

constexpr int kHalfSubbands = kSubbands / 2;
using Row = SubbandRow;

template <class V>
constexpr int kWidth = static_cast<int>(sizeof(V) / sizeof(float));

template <class V>
LANES_INLINE V load(const float* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
LANES_INLINE void store(float* p, V v)
{
    std::memcpy(p, &v, sizeof v);
}

template <class V>
LANES_INLINE V splat(float x)
{
    if constexpr (kWidth<V> == 1) {
        return x;
    } else {
        V v;
        for (int i = 0; i < kWidth<V>; ++i) v[i] = x;
        return v;
    }
}

constexpr int roundUp(int n, int width) { return (n + width - 1) / width * width; }

// G[n] = sum over p of a[p] cos((2n + 1) p pi / 18) for n = 0..8.
template <class V>
LANES_INLINE void cosine9(const V* const a[9], V* g, const Layer3Constants& c)
{
    for (int n = 0; n < 4; ++n) {
        const float* k = c.cos9[n];
        const V even = *a[0] * k[0] + *a[2] * k[2] + *a[4] * k[4] + *a[6] * k[6] + *a[8] * k[8];
        const V odd = *a[1] * k[1] + *a[3] * k[3] + *a[5] * k[5] + *a[7] * k[7];
        g[n] = even + odd;
        g[8 - n] = even - odd;
    }
    const float* k = c.cos9[4];
    g[4] = *a[0] * k[0] + *a[2] * k[2] + *a[4] * k[4] + *a[6] * k[6] + *a[8] * k[8];
}

// G[n] = sum over p of a[p] cos((2n + 1) p pi / 6) for n = 0..2.
template <class V>
LANES_INLINE void cosine3(const V* const a[3], V* g, const Layer3Constants& c)
{
    const float* k0 = c.cos3[0];
    const float* k1 = c.cos3[1];
    const V even = *a[0] * k0[0] + *a[2] * k0[2];
    const V odd = *a[1] * k0[1];
    g[0] = even + odd;
    g[2] = even - odd;
    g[1] = *a[0] * k1[0] + *a[2] * k1[2];
}

// The 18-point DCT-IV (without its output twiddles, which the windows carry).
template <class V>
LANES_INLINE void transform18(const V* x, V* z, const Layer3Constants& c)
{
    V u[18];
    u[0] = x[0];
    for (int m = 1; m < 18; ++m) u[m] = x[m] + x[m - 1];
    V w[9];
    w[0] = u[1];
    for (int q = 1; q < 9; ++q) w[q] = u[2 * q + 1] + u[2 * q - 1];
    const V* evens[9] = {&u[0], &u[2], &u[4], &u[6], &u[8], &u[10], &u[12], &u[14], &u[16]};
    const V* ws[9] = {&w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8]};
    V even[9];
    V odd[9];
    cosine9(evens, even, c);
    cosine9(ws, odd, c);
    for (int n = 0; n < 9; ++n) {
        const V o = odd[n] * c.twiddle9[n];
        z[n] = even[n] + o;
        z[17 - n] = even[n] - o;
    }
}

// The 6-point DCT-IV of one short window: x[window], x[window + 3], ...
template <class V>
LANES_INLINE void transform6(const V* x, int window, V* z, const Layer3Constants& c)
{
    V u[6];
    u[0] = x[window];
    for (int m = 1; m < 6; ++m) u[m] = x[3 * m + window] + x[3 * m - 3 + window];
    const V w[3] = {u[1], u[3] + u[1], u[5] + u[3]};
    const V* evens[3] = {&u[0], &u[2], &u[4]};
    const V* ws[3] = {&w[0], &w[1], &w[2]};
    V even[3];
    V odd[3];
    cosine3(evens, even, c);
    cosine3(ws, odd, c);
    for (int n = 0; n < 3; ++n) {
        const V o = odd[n] * c.twiddle3[n];
        z[n] = even[n] + o;
        z[5 - n] = even[n] - o;
    }
}

// IMDCT of a long block (window by block type) for the lanes from s on.
template <class V>
LANES_INLINE void imdctLong(const Row* x, int blockType, Row* out, Row* overlap, int s, const Layer3Constants& c)
{
    V in[18];
    for (int k = 0; k < 18; ++k) in[k] = load<V>(x[k] + s);
    V z[18];
    transform18(in, z, c);
    const float* window = c.longWindow[blockType];
    for (int i = 0; i < kSlots; ++i) {
        store(out[i] + s, z[imdctSource(i, 18)] * window[i] + load<V>(overlap[i] + s));
        store(overlap[i] + s, z[imdctSource(i + 18, 18)] * window[i + 18]);
    }
}

// IMDCT of three short windows, which overlap-add at offsets 6, 12 and 18 of
// 36 samples, for the lanes from s on.
template <class V>
LANES_INLINE void imdctShort(const Row* x, Row* out, Row* overlap, int s, const Layer3Constants& c)
{
    V in[18];
    for (int k = 0; k < 18; ++k) in[k] = load<V>(x[k] + s);
    V sum[36];
    for (int i = 6; i < 30; ++i) sum[i] = splat<V>(0.0f);
    for (int window = 0; window < 3; ++window) {
        V z[6];
        transform6(in, window, z, c);
        for (int i = 0; i < 12; ++i) sum[6 + 6 * window + i] += z[imdctSource(i, 6)] * c.shortWindow[i];
    }
    for (int i = 0; i < kSlots; ++i) {
        const V before = i < 6 ? splat<V>(0.0f) : sum[i];
        store(out[i] + s, before + load<V>(overlap[i] + s));
        store(overlap[i] + s, i < 12 ? sum[i + 18] : splat<V>(0.0f));
    }
}

// Butterflies across the first `boundaries` borders between neighbouring
// subbands of long blocks. The borders touch disjoint values, so whole
// vectors of them go at once; the last few one by one.
template <class V>
LANES_INLINE void antialias(Row* x, int boundaries, const Layer3Constants& c)
{
    for (int i = 0; i < 8; ++i) {
        const float cs = c.antialiasCs[i];
        const float ca = c.antialiasCa[i];
        float* lower = x[17 - i];
        float* upper = x[i];
        int s = 1;
        for (; s + kWidth<V> - 1 <= boundaries; s += kWidth<V>) {
            const V l = load<V>(lower + s - 1);
            const V u = load<V>(upper + s);
            store(lower + s - 1, l * cs - u * ca);
            store(upper + s, u * cs + l * ca);
        }
        for (; s <= boundaries; ++s) {
            const float l = lower[s - 1];
            const float u = upper[s];
            lower[s - 1] = l * cs - u * ca;
            upper[s] = u * cs + l * ca;
        }
    }
}

template <class V>
void hybridFilterLanes(const float* lines, int usedSubbands, const GranuleInfo& info, Row* out, Row* overlap)
{
    constexpr int W = kWidth<V>;
    const Layer3Constants& c = layer3Constants();
    // The two subbands of a mixed block's long part take the normal window:
    // worked out on the side and put in place after the short windows.
    constexpr int kMixedLong = 2;
    // The active lanes are those the transforms read: the used subbands, the
    // one above that antialiasing spreads into, and a mixed block's long part
    // even when its spectrum is silent. Lanes past the used subbands hold
    // zeros: their IMDCT adds nothing, so rounding the active lanes up to
    // whole vectors changes no sample, and every build gives the same.
    int lanes = usedSubbands + 1 < kSubbands ? usedSubbands + 1 : kSubbands;
    if (info.mixedBlock && lanes < kMixedLong) lanes = kMixedLong;
    const int active = roundUp(lanes, W);

    alignas(32) Row x[kSlots];
    for (int s = 0; s < active; ++s) {
        for (int k = 0; k < kSlots; ++k) x[k][s] = lines[s * kSlots + k];
    }
    // Antialiasing can spread into the first subband above the used ones.
    const int boundaries =
        info.blockType != 2 ? (usedSubbands < kSubbands - 1 ? usedSubbands : kSubbands - 1) : (info.mixedBlock ? 1 : 0);
    antialias<V>(x, boundaries, c);

    alignas(32) Row mixedOut[kSlots];
    alignas(32) Row mixedOverlap[kSlots];
    if (info.mixedBlock) {
        std::memcpy(mixedOverlap, overlap, sizeof mixedOverlap);
        for (int s = 0; s < kMixedLong; s += W) imdctLong<V>(x, 0, mixedOut, mixedOverlap, s, c);
    }
    for (int s = 0; s < active; s += W) {
        if (info.blockType != 2) {
            imdctLong<V>(x, info.blockType, out, overlap, s, c);
        } else {
            imdctShort<V>(x, out, overlap, s, c);
        }
    }
    if (info.mixedBlock) {
        for (int i = 0; i < kSlots; ++i) {
            for (int s = 0; s < kMixedLong; ++s) {
                out[i][s] = mixedOut[i][s];
                overlap[i][s] = mixedOverlap[i][s];
            }
        }
    }
    // Silent subbands: the IMDCT of zeros leaves only the overlap.
    for (int i = 0; i < kSlots; ++i) {
        for (int s = active; s < kSubbands; ++s) {
            out[i][s] = overlap[i][s];
            overlap[i][s] = 0.0f;
        }
    }
    // Frequency inversion: odd samples of odd subbands change sign.
    V signs = splat<V>(1.0f);
    if constexpr (W > 1) {
        for (int l = 1; l < W; l += 2) signs[l] = -1.0f;
        for (int i = 1; i < kSlots; i += 2) {
            for (int s = 0; s < kSubbands; s += W) store(out[i] + s, load<V>(out[i] + s) * signs);
        }
    } else {
        for (int i = 1; i < kSlots; i += 2) {
            for (int s = 1; s < kSubbands; s += 2) out[i][s] = -out[i][s];
        }
    }
}

// DCT-II of 32 (or fewer) rows by recursive halving, for `P` time slots at
// once: out[m] = sum over k of in[k] cos((2k + 1) m pi / 2N).
template <class V, int N, int P>
LANES_INLINE void cosineTransform(const float (*in)[P], float (*out)[P], const float* factors)
{
    constexpr int W = kWidth<V>;
    if constexpr (N == 1) {
        std::memcpy(out[0], in[0], sizeof in[0]);
    } else {
        constexpr int H = N / 2;
        alignas(32) float sums[H][P];
        alignas(32) float differences[H][P];
        const float* f = factors + 32 - N;
        for (int k = 0; k < H; ++k) {
            for (int s = 0; s < P; s += W) {
                const V a = load<V>(in[k] + s);
                const V b = load<V>(in[N - 1 - k] + s);
                store(sums[k] + s, a + b);
                store(differences[k] + s, (a - b) * f[k]);
            }
        }
        alignas(32) float evens[H][P];
        alignas(32) float odds[H][P];
        cosineTransform<V, H, P>(sums, evens, factors);
        cosineTransform<V, H, P>(differences, odds, factors);
        for (int m = 0; m < H; ++m) {
            std::memcpy(out[2 * m], evens[m], sizeof evens[m]);
            for (int s = 0; s < P; s += W) {
                const V odd = load<V>(odds[m] + s);
                store(out[2 * m + 1] + s, m + 1 < H ? odd + load<V>(odds[m + 1] + s) : odd);
            }
        }
    }
}

// The integer vectors beside a float vector of W lanes.
template <int W>
struct IntegerLanes;
template <>
struct IntegerLanes<4> {
    using Bits = std::int32_t __attribute__((vector_size(16)));
    using Shorts = std::int16_t __attribute__((vector_size(8)));
};
template <>
struct IntegerLanes<8> {
    using Bits = std::int32_t __attribute__((vector_size(32)));
    using Shorts = std::int16_t __attribute__((vector_size(16)));
};

// Rounds to the nearest integer (halves away from zero) and clips to 16 bits;
// the comparisons are written so that a NaN ends up clipped, never converted.
template <class V>
LANES_INLINE void toSamples(const float* values, std::int16_t* samples)
{
    constexpr int W = kWidth<V>;
    for (int i = 0; i < 32; i += W) {
        V v = load<V>(values + i);
        if constexpr (W == 1) {
            v += std::copysign(0.5f, v);
            v = v > -32768.0f ? v : -32768.0f;
            v = v < 32767.0f ? v : 32767.0f;
            samples[i] = static_cast<std::int16_t>(static_cast<int>(v));
        } else {
            using Bits = typename IntegerLanes<W>::Bits;
            using Shorts = typename IntegerLanes<W>::Shorts;
            const Bits sign = reinterpret_cast<Bits>(v) & static_cast<std::int32_t>(0x80000000u);
            v += reinterpret_cast<V>(sign | 0x3F000000);  // copysign(0.5, v)
            const V low = splat<V>(-32768.0f);
            const V high = splat<V>(32767.0f);
            v = v > low ? v : low;
            v = v < high ? v : high;
            const Shorts s = __builtin_convertvector(__builtin_convertvector(v, Bits), Shorts);
            std::memcpy(samples + i, &s, sizeof s);
        }
    }
}

// Moves a rows x columns block of floats to columns x rows.
template <int Rows, int Columns, int FromStride, int ToStride>
LANES_INLINE void transpose(const float* from, float* to)
{
    for (int r = 0; r < Rows; ++r) {
        for (int k = 0; k < Columns; ++k) to[k * ToStride + r] = from[r * FromStride + k];
    }
}

// Polyphase synthesis: the 32-point cosine transform A of each time slot's
// subband samples is kept in a 16-slot history as P[j] = A[16 + j] and
// R[j] = A[16 - j] (j = 0..15, and once more with R[16] in place of R[0]).
// Outputs j (0..15), 16 and 32 - j (1..15) of the slot are then dot products
// of the even-aged P rows and odd-aged R rows with the window, which is the
// standard's V/U/W computation with its symmetries folded in.
template <class V>
void synthesiseLanes(const Row* subbandSamples, SynthesisHistory& history, std::int16_t* samples)
{
    constexpr int W = kWidth<V>;
    constexpr int P = roundUp(kSlots, W);  // time slots, padded to whole vectors
    const Layer3Constants& c = layer3Constants();

    alignas(32) float bySubband[kSubbands][P] = {};
    transpose<kSlots, kSubbands, kSubbands, P>(subbandSamples[0], bySubband[0]);
    alignas(32) float transformed[kSubbands][P];
    cosineTransform<V, kSubbands, P>(bySubband, transformed, c.dctFactors);
    alignas(32) Row bySlot[kSlots];
    transpose<kSubbands, kSlots, P, kSubbands>(transformed[0], bySlot[0]);

    for (int slot = 0; slot < kSlots; ++slot) {
        const float* a = bySlot[slot];
        history.slot = (history.slot + 1) & 15;
        float* row = history.rows[history.slot];
        for (int j = 0; j < kHalfSubbands; ++j) {
            row[j] = a[16 + j];
            row[16 + j] = a[16 - j];
            row[32 + j] = a[16 - j];
        }
        row[32] = a[0];

        V low[kHalfSubbands / W];
        V high[kHalfSubbands / W];  // lane 0 of high[0] is the middle output
        for (int v = 0; v < kHalfSubbands / W; ++v) low[v] = high[v] = splat<V>(0.0f);
        for (int tap = 0; tap < 8; ++tap) {
            const float* p = history.rows[(history.slot - 2 * tap) & 15];
            const float* r = history.rows[(history.slot - 2 * tap - 1) & 15];
            const float(*w)[16] = c.window[tap];
            for (int v = 0; v < kHalfSubbands / W; ++v) {
                const int j = v * W;
                const V pj = load<V>(p + j);
                low[v] += pj * load<V>(w[0] + j) + load<V>(r + 16 + j) * load<V>(w[1] + j);
                high[v] += pj * load<V>(w[2] + j) + load<V>(r + 32 + j) * load<V>(w[3] + j);
            }
        }
        alignas(32) float lowValues[kHalfSubbands];
        alignas(32) float highValues[kHalfSubbands];
        for (int v = 0; v < kHalfSubbands / W; ++v) {
            store(lowValues + v * W, low[v]);
            store(highValues + v * W, high[v]);
        }
        alignas(32) float values[kSubbands];
        std::memcpy(values, lowValues, sizeof lowValues);
        values[16] = highValues[0];
        for (int j = 1; j < kHalfSubbands; ++j) values[32 - j] = highValues[j];
        toSamples<V>(values, samples + slot * kSubbands);
    }
}

}  // namespace

}  // namespace audio::layer3
