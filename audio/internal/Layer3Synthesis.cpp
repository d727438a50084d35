// The output half of the Layer III decoder: joint stereo, then the filterbank
// (Layer3Filterbank) of each channel and the interleaving into 16-bit stereo.
#include "audio/internal/Layer3Constants.h"
#include "audio/internal/Layer3Decoder.h"
#include "audio/internal/Layer3Filterbank.h"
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
void Layer3Decoder::hybridFilter(int granule, int channel)
{
    const float* lines = scratch_.spectrum[channel];
    int last = scratch_.spectrumEnd[channel] - 1;
    while (last >= 0 && lines[last] == 0.0f) --last;
    const int usedSubbands = last < 0 ? 0 : last / kSlots + 1;
    kernels_->hybridFilter(lines, usedSubbands, scratch_.granules[channel][granule], scratch_.hybridOut[channel],
                           state_.overlap[channel]);
}

// Polyphase synthesis of each channel, interleaved into 16-bit stereo (a
// single channel on both sides).
void Layer3Decoder::synthesise(std::int16_t* output, int channels)
{
    alignas(32) std::int16_t planar[2][kSlots * kSubbands];
    for (int channel = 0; channel < channels; ++channel) {
        kernels_->synthesise(scratch_.hybridOut[channel], state_.history[channel], planar[channel]);
    }
    const std::int16_t* right = planar[channels == 2 ? 1 : 0];
    for (int i = 0; i < kSlots * kSubbands; ++i) {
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

Layer3Decoder::Layer3Decoder() : Layer3Decoder(layer3::fastestFilterbankPath()) {}

Layer3Decoder::Layer3Decoder(FilterbankPath path) : kernels_(&layer3::filterbankKernels(path)) {}

void Layer3Decoder::reset()
{
    state_ = Layer3State{};
    scratch_ = Layer3Scratch{};
}

}  // namespace audio
