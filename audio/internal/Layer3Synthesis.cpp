// The output half of the Layer III decoder: joint stereo, antialiasing, the
// IMDCT with overlap, frequency inversion and the polyphase synthesis into
// 16-bit stereo. The filterbank stages work on [line][subband] rows so that
// every step is a loop over subbands the compiler can vectorise.
#include "audio/internal/Layer3Constants.h"
#include "audio/internal/Layer3Decoder.h"
#include "audio/internal/Layer3Tables.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

namespace {

constexpr int kLines = layer3::kLines;
constexpr int kSubbands = layer3::kSubbands;
constexpr int kSlots = layer3::kSlots;
constexpr int kNoIntensity = -1;
constexpr float kSqrtHalf = 0.70710677f;

using Row = float[kSubbands];

// The filterbank's loops are built twice on x86-64, for AVX2 with FMA and for
// the baseline, and the loader picks one for the running processor. Not
// under ThreadSanitizer: the loader runs the clones' resolver before the
// sanitizer's runtime is set up, and the program crashes before main.
#if defined(__x86_64__) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__)) &&                            \
    !defined(__SANITIZE_THREAD__)
#define VECTOR_CLONES [[gnu::target_clones("arch=x86-64-v3", "default")]]
#else
#define VECTOR_CLONES
#endif
#define VECTOR_INLINE [[gnu::always_inline]] inline

// G[n] = sum over p of a[p] cos((2n + 1) p pi / 18) for n = 0..8, lanes [b, e).
VECTOR_INLINE void cosine9(const float* const a[9], Row* g, int b, int e, const Layer3Constants& c)
{
    for (int n = 0; n < 4; ++n) {
        const float* k = c.cos9[n];
        for (int s = b; s < e; ++s) {
            const float even = a[0][s] * k[0] + a[2][s] * k[2] + a[4][s] * k[4] + a[6][s] * k[6] + a[8][s] * k[8];
            const float odd = a[1][s] * k[1] + a[3][s] * k[3] + a[5][s] * k[5] + a[7][s] * k[7];
            g[n][s] = even + odd;
            g[8 - n][s] = even - odd;
        }
    }
    const float* k = c.cos9[4];
    for (int s = b; s < e; ++s)
        g[4][s] = a[0][s] * k[0] + a[2][s] * k[2] + a[4][s] * k[4] + a[6][s] * k[6] + a[8][s] * k[8];
}

// G[n] = sum over p of a[p] cos((2n + 1) p pi / 6) for n = 0..2, lanes [b, e).
VECTOR_INLINE void cosine3(const float* const a[3], Row* g, int b, int e, const Layer3Constants& c)
{
    const float* k0 = c.cos3[0];
    const float* k1 = c.cos3[1];
    for (int s = b; s < e; ++s) {
        const float even = a[0][s] * k0[0] + a[2][s] * k0[2];
        const float odd = a[1][s] * k0[1];
        g[0][s] = even + odd;
        g[2][s] = even - odd;
        g[1][s] = a[0][s] * k1[0] + a[2][s] * k1[2];
    }
}

// The 18-point DCT-IV of each lane (without its output twiddles, which the
// windows carry): z[n] for n = 0..17 from x[0..17].
VECTOR_INLINE void transform18(const Row* x, Row* z, int b, int e, const Layer3Constants& c)
{
    Row u[18];
    for (int s = b; s < e; ++s) u[0][s] = x[0][s];
    for (int m = 1; m < 18; ++m) {
        for (int s = b; s < e; ++s) u[m][s] = x[m][s] + x[m - 1][s];
    }
    Row w[9];
    for (int s = b; s < e; ++s) w[0][s] = u[1][s];
    for (int q = 1; q < 9; ++q) {
        for (int s = b; s < e; ++s) w[q][s] = u[2 * q + 1][s] + u[2 * q - 1][s];
    }
    const float* evens[9] = {u[0], u[2], u[4], u[6], u[8], u[10], u[12], u[14], u[16]};
    const float* ws[9] = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
    Row even[9];
    Row odd[9];
    cosine9(evens, even, b, e, c);
    cosine9(ws, odd, b, e, c);
    for (int n = 0; n < 9; ++n) {
        const float t = c.twiddle9[n];
        for (int s = b; s < e; ++s) {
            const float o = odd[n][s] * t;
            z[n][s] = even[n][s] + o;
            z[17 - n][s] = even[n][s] - o;
        }
    }
}

// The 6-point DCT-IV of each lane: z[0..5] from x[0], x[3], ... x[15] + window.
VECTOR_INLINE void transform6(const Row* x, int window, Row* z, int b, int e, const Layer3Constants& c)
{
    Row u[6];
    for (int s = b; s < e; ++s) u[0][s] = x[window][s];
    for (int m = 1; m < 6; ++m) {
        for (int s = b; s < e; ++s) u[m][s] = x[3 * m + window][s] + x[3 * m - 3 + window][s];
    }
    Row w[3];
    for (int s = b; s < e; ++s) {
        w[0][s] = u[1][s];
        w[1][s] = u[3][s] + u[1][s];
        w[2][s] = u[5][s] + u[3][s];
    }
    const float* evens[3] = {u[0], u[2], u[4]};
    const float* ws[3] = {w[0], w[1], w[2]};
    Row even[3];
    Row odd[3];
    cosine3(evens, even, b, e, c);
    cosine3(ws, odd, b, e, c);
    for (int n = 0; n < 3; ++n) {
        const float t = c.twiddle3[n];
        for (int s = b; s < e; ++s) {
            const float o = odd[n][s] * t;
            z[n][s] = even[n][s] + o;
            z[5 - n][s] = even[n][s] - o;
        }
    }
}

// Butterflies across the first `boundaries` borders between neighbouring
// subbands (of long blocks), on [line][subband] rows.
VECTOR_INLINE void antialias(Row* x, int boundaries, const Layer3Constants& c)
{
    for (int i = 0; i < 8; ++i) {
        const float cs = c.antialiasCs[i];
        const float ca = c.antialiasCa[i];
        float* lower = x[17 - i];
        float* upper = x[i];
        for (int s = 1; s <= boundaries; ++s) {
            const float l = lower[s - 1];
            const float u = upper[s];
            lower[s - 1] = l * cs - u * ca;
            upper[s] = u * cs + l * ca;
        }
    }
}

VECTOR_INLINE void imdctLong(const Row* x, int blockType, Row* out, Row* overlap, int b, int e,
                             const Layer3Constants& c)
{
    Row z[18];
    transform18(x, z, b, e, c);
    const float* window = c.longWindow[blockType];
    for (int i = 0; i < kSlots; ++i) {
        const float* first = z[imdctSource(i, 18)];
        const float* second = z[imdctSource(i + 18, 18)];
        const float w1 = window[i];
        const float w2 = window[i + 18];
        for (int s = b; s < e; ++s) {
            out[i][s] = first[s] * w1 + overlap[i][s];
            overlap[i][s] = second[s] * w2;
        }
    }
}

VECTOR_INLINE void imdctShort(const Row* x, Row* out, Row* overlap, int b, int e, const Layer3Constants& c)
{
    // The three windows overlap-add at offsets 6, 12 and 18 of 36 samples.
    Row sum[36];
    for (int i = 6; i < 30; ++i) std::fill(sum[i] + b, sum[i] + e, 0.0f);
    for (int window = 0; window < 3; ++window) {
        Row z[6];
        transform6(x, window, z, b, e, c);
        for (int i = 0; i < 12; ++i) {
            const float* source = z[imdctSource(i, 6)];
            const float w = c.shortWindow[i];
            float* target = sum[6 + 6 * window + i];
            for (int s = b; s < e; ++s) target[s] += source[s] * w;
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        for (int s = b; s < e; ++s) {
            out[i][s] = (i < 6 ? 0.0f : sum[i][s]) + overlap[i][s];
            overlap[i][s] = i < 12 ? sum[i + 18][s] : 0.0f;
        }
    }
}

using Slots = float[kSlots];

// DCT-II of 32 (or fewer) rows by recursive halving, for all 18 time slots at
// once: out[m] = sum over k of in[k] cos((2k + 1) m pi / 2N).
template <int N>
VECTOR_INLINE void cosineTransform(const Slots* in, Slots* out, const float* factors)
{
    if constexpr (N == 1) {
        std::copy(in[0], in[0] + kSlots, out[0]);
    } else {
        constexpr int H = N / 2;
        Slots sums[H];
        Slots differences[H];
        const float* f = factors + 32 - N;
        for (int k = 0; k < H; ++k) {
            for (int s = 0; s < kSlots; ++s) {
                sums[k][s] = in[k][s] + in[N - 1 - k][s];
                differences[k][s] = (in[k][s] - in[N - 1 - k][s]) * f[k];
            }
        }
        Slots evens[H];
        Slots odds[H];
        cosineTransform<H>(sums, evens, factors);
        cosineTransform<H>(differences, odds, factors);
        for (int m = 0; m < H; ++m) {
            for (int s = 0; s < kSlots; ++s) {
                out[2 * m][s] = evens[m][s];
                out[2 * m + 1][s] = m + 1 < H ? odds[m][s] + odds[m + 1][s] : odds[m][s];
            }
        }
    }
}

// Rounds to the nearest integer (halves away from zero) and clips to 16 bits;
// the comparisons are written so that a NaN ends up clipped, never converted.
VECTOR_INLINE void toSamples(const float* values, std::int16_t* samples)
{
    for (int i = 0; i < 32; ++i) {
        float v = values[i] + std::copysign(0.5f, values[i]);
        v = v > -32768.0f ? v : -32768.0f;
        v = v < 32767.0f ? v : 32767.0f;
        samples[i] = static_cast<std::int16_t>(static_cast<int>(v));
    }
}

}  // namespace

void Layer3Decoder::jointStereo(int granule)
{
    float* left = scratch_.spectrum[0];
    float* right = scratch_.spectrum[1];
    const int modeExtension = scratch_.header.modeExtension;
    const bool midSide = modeExtension & 2;
    // Both channels can end up non-zero wherever either one was.
    const int end = std::max(scratch_.spectrumEnd[0], scratch_.spectrumEnd[1]);
    if (midSide || (modeExtension & 1)) scratch_.spectrumEnd[0] = scratch_.spectrumEnd[1] = end;
    if (!(modeExtension & 1)) {
        if (!midSide) return;
        for (int i = 0; i < kLines; ++i) {
            const float l = left[i];
            const float r = right[i];
            left[i] = (l + r) * kSqrtHalf;
            right[i] = (l - r) * kSqrtHalf;
        }
        return;
    }
    const GranuleInfo& rightInfo = scratch_.granules[1][granule];
    findIntensityPositions(rightInfo);
    const auto& factors = layer3Constants().intensity[rightInfo.intensityScale];
    for (int i = 0; i < kLines; ++i) {
        const int position = scratch_.intensityPositions[static_cast<std::size_t>(i)];
        const float l = left[i];
        if (position == kNoIntensity) {
            if (!midSide) continue;
            const float r = right[i];
            left[i] = (l + r) * kSqrtHalf;
            right[i] = (l - r) * kSqrtHalf;
        } else {
            left[i] = l * factors[position][0];
            right[i] = l * factors[position][1];
        }
    }
}

void Layer3Decoder::findIntensityPositions(const GranuleInfo& right)
{
    scratch_.intensityPositions.fill(kNoIntensity);
    if (right.blockType != 2) {
        longIntensityPositions(kLines);
        return;
    }
    int firstRegionBand = 3;
    shortIntensityPositions(right, firstRegionBand);
    if (right.mixedBlock && firstRegionBand <= 3) longIntensityPositions(36);
}

// Short bands of a short or mixed block, window by window; reports the highest
// band where a window's region starts.
void Layer3Decoder::shortIntensityPositions(const GranuleInfo& right, int& firstShortRegion)
{
    const float* lines = scratch_.spectrum[1];
    const int* bands = layer3::kShortBands[scratch_.header.sampleRateIndex];
    const int firstBand = right.mixedBlock ? 3 : 0;
    for (int window = 0; window < 3; ++window) {
        int start = firstBand;
        for (int k = 573 + window; k >= 3 * bands[firstBand]; k -= 3) {
            if (lines[k] == 0.0f) continue;
            while (start < 13 && 3 * bands[start + 1] <= k) ++start;
            ++start;
            break;
        }
        firstShortRegion = std::max(firstShortRegion, start);
        for (int band = start; band < 13; ++band) {
            int position = kNoIntensity;
            if (band < 12) {
                position = intensityPosition(scaleFactorIndex(right, band, window));
            } else {
                position = topBandPosition(scaleFactorIndex(right, 11, window), start < 12);
            }
            for (int k = 3 * bands[band] + window; k < 3 * bands[band + 1]; k += 3) {
                scratch_.intensityPositions[static_cast<std::size_t>(k)] = position;
            }
        }
    }
}

// The intensity position a right-channel scale factor stands for: 7 is the
// MPEG-1 "no intensity" value, the largest value of its field the MPEG-2 one.
int Layer3Decoder::intensityPosition(int scaleFactor) const
{
    const int value = scratch_.scaleFactors[1][scaleFactor];
    const int none = scratch_.header.versionIndex == 0 ? 7 : scratch_.intensityLimits[scaleFactor];
    return value == none ? kNoIntensity : value;
}

// The position of the top band, which has no scale factor: MPEG-1 takes the
// band below's position when that band is in the region (else none); MPEG-2
// takes its value, or 0 when the region starts at the top band, with the
// band below's "no intensity" value.
int Layer3Decoder::topBandPosition(int belowIndex, bool belowInRegion) const
{
    if (scratch_.header.versionIndex == 0) return belowInRegion ? intensityPosition(belowIndex) : kNoIntensity;
    const int value = belowInRegion ? scratch_.scaleFactors[1][belowIndex] : 0;
    return value == scratch_.intensityLimits[belowIndex] ? kNoIntensity : value;
}

// Long bands below longEnd (576, or 36 for the long part of a mixed block).
void Layer3Decoder::longIntensityPositions(int longEnd)
{
    const float* lines = scratch_.spectrum[1];
    const int* bands = layer3::kLongBands[scratch_.header.sampleRateIndex];
    int bandEnd = 0;
    while (bandEnd < 22 && bands[bandEnd + 1] <= longEnd) ++bandEnd;
    int start = 0;
    for (int k = longEnd - 1; k >= 0; --k) {
        if (lines[k] == 0.0f) continue;
        while (bands[start + 1] <= k) ++start;
        ++start;
        break;
    }
    for (int band = start; band < bandEnd; ++band) {
        int position = intensityPosition(band);
        if (band == 21) position = topBandPosition(20, start < 21);
        for (int k = bands[band]; k < bands[band + 1]; ++k)
            scratch_.intensityPositions[static_cast<std::size_t>(k)] = position;
    }
}

// Antialiasing, the IMDCT with overlap-add and frequency inversion of one
// granule and channel, from its spectrum into 18 slots of 32 subbands.
VECTOR_CLONES void Layer3Decoder::hybridFilter(int granule, int channel)
{
    const Layer3Constants& c = layer3Constants();
    const GranuleInfo& info = scratch_.granules[channel][granule];
    const float* lines = scratch_.spectrum[channel];
    Row* out = scratch_.hybridOut[channel];
    Row* overlap = state_.overlap[channel];

    int last = scratch_.spectrumEnd[channel] - 1;
    while (last >= 0 && lines[last] == 0.0f) --last;
    const int usedSubbands = last < 0 ? 0 : last / kSlots + 1;

    alignas(16) Row x[kSlots];
    for (int s = 0; s < kSubbands; ++s) {
        for (int k = 0; k < kSlots; ++k) x[k][s] = lines[s * kSlots + k];
    }

    // Antialiasing can spread into the first subband above the used ones.
    const int boundaries = info.blockType != 2 ? std::min(usedSubbands, kSubbands - 1) : (info.mixedBlock ? 1 : 0);
    antialias(x, boundaries, c);

    const int active = std::min(kSubbands, (std::min(usedSubbands + 1, kSubbands) + 3) & ~3);
    // The two subbands of a mixed block's long part take the normal window.
    const int longPart = info.mixedBlock ? std::min(2, active) : 0;
    imdctLong(x, 0, out, overlap, 0, longPart, c);
    if (info.blockType != 2) {
        imdctLong(x, info.blockType, out, overlap, longPart, active, c);
    } else {
        imdctShort(x, out, overlap, longPart, active, c);
    }
    // Silent subbands: the IMDCT of zeros leaves only the overlap.
    for (int i = 0; i < kSlots; ++i) {
        for (int s = active; s < kSubbands; ++s) {
            out[i][s] = overlap[i][s];
            overlap[i][s] = 0.0f;
        }
    }
    // Frequency inversion: odd samples of odd subbands change sign.
    for (int i = 1; i < kSlots; i += 2) {
        for (int s = 1; s < kSubbands; s += 2) out[i][s] = -out[i][s];
    }
}

// Polyphase synthesis, for each time slot: the 32-point cosine transform A of
// the subband samples is kept in a 16-slot history as P[j] = A[16 + j] and
// R[j] = A[16 - j] (j = 0..15, and once more with R[16] in place of R[0]).
// Outputs j (0..15), 16 and 32 - j (1..15) of the slot are then dot products
// of the even-aged P rows and odd-aged R rows with the window, which is the
// standard's V/U/W computation with its symmetries folded in.
VECTOR_CLONES void Layer3Decoder::synthesise(std::int16_t* output, int channels)
{
    const Layer3Constants& c = layer3Constants();
    alignas(16) std::int16_t planar[2][kSlots * 32];
    for (int channel = 0; channel < channels; ++channel) {
        alignas(16) Slots subbands[kSubbands];
        for (int s = 0; s < kSubbands; ++s) {
            for (int slot = 0; slot < kSlots; ++slot) subbands[s][slot] = scratch_.hybridOut[channel][slot][s];
        }
        alignas(16) Slots transformed[kSubbands];
        cosineTransform<32>(subbands, transformed, c.dctFactors);

        SynthesisHistory& history = state_.history[channel];
        for (int slot = 0; slot < kSlots; ++slot) {
            history.slot = (history.slot + 1) & 15;
            float* row = history.rows[history.slot];
            for (int j = 0; j < 16; ++j) {
                row[j] = transformed[16 + j][slot];
                row[16 + j] = transformed[16 - j][slot];
                row[32 + j] = transformed[16 - j][slot];
            }
            row[32] = transformed[0][slot];

            alignas(16) float low[16] = {};
            alignas(16) float high[16] = {};  // high[0] is the middle output
            for (int tap = 0; tap < 8; ++tap) {
                const float* p = history.rows[(history.slot - 2 * tap) & 15];
                const float* r = history.rows[(history.slot - 2 * tap - 1) & 15];
                const float(*w)[16] = c.window[tap];
                for (int j = 0; j < 16; ++j) {
                    low[j] += p[j] * w[0][j] + r[16 + j] * w[1][j];
                    high[j] += p[j] * w[2][j] + r[32 + j] * w[3][j];
                }
            }
            alignas(16) float values[32];
            std::copy(low, low + 16, values);
            values[16] = high[0];
            for (int j = 1; j < 16; ++j) values[32 - j] = high[j];
            toSamples(values, planar[channel] + slot * 32);
        }
    }
    const std::int16_t* right = planar[channels == 2 ? 1 : 0];
    for (int i = 0; i < kSlots * 32; ++i) {
        output[2 * i] = planar[0][i];
        output[2 * i + 1] = right[i];
    }
}

int Layer3Decoder::decodeFrame(const FrameHeader& header, std::span<const std::uint8_t> frameBytes, std::int16_t* pcm)
{
    fillReservoir(readSideInfo(header, frameBytes));
    const int channels = header.channels;
    for (int granule = 0; granule < scratch_.granuleCount; ++granule) {
        for (int channel = 0; channel < channels; ++channel) decodeChannel(granule, channel);
        if (header.mode == 1 && channels == 2) jointStereo(granule);
        for (int channel = 0; channel < channels; ++channel) hybridFilter(granule, channel);
        synthesise(pcm + granule * 2 * kLines, channels);
    }
    return scratch_.granuleCount * 2 * kLines;
}

void Layer3Decoder::reset()
{
    state_ = Layer3State{};
    scratch_ = Layer3Scratch{};
}

}  // namespace audio
