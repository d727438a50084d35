// The Layer III decoder: one frame's header and bytes in, interleaved 16-bit
// stereo out. What carries from frame to frame (main-data reservoir, IMDCT
// overlap, synthesis history) is Layer3State; what one frame works through
// (side information, scale factors, spectra) is Layer3Scratch. Owned and
// called by Mp3Stream.
#pragma once

#include "audio/FrameHeader.h"

#include <array>
#include <cstdint>
#include <span>

namespace audio {

// Side information of one granule and channel.
struct GranuleInfo {
    int granule = 0;
    int channel = 0;
    int blockType = 0;  // 0 normal, 1 start, 2 short, 3 stop
    int mixedBlock = 0;
    int part2Start = 0;  // bit position in the reservoir
    std::array<int, 3> tableSelect{};
    int count1Table = 0;
    int region1Start = 0;
    int region2Start = 0;
    int bigValueLines = 0;
    int part23End = 0;
    std::array<int, 3> subblockGain{};  // 4 x subblock_gain
    int preflag = 0;
    int scalefacScale = 0;
    int globalGain = 0;
    int scalefacCompress = 0;
    std::array<int, 4> scfsi{};
    int intensityScale = 2;  // 0 or 1: MPEG-2 intensity right channel; 2: the MPEG-1 table
};

namespace layer3 {

inline constexpr int kLines = 576;
inline constexpr int kSubbands = 32;
inline constexpr int kSlots = 18;
inline constexpr int kReservoirSize = 4096;
inline constexpr int kReservoirPadding = 64;  // zeros the main-data reader may look ahead into

}  // namespace layer3

// Synthesis history of one channel: 16 slots of the cosine transform's
// outputs laid out for the windowing (see synthesiseLanes in
// Layer3FilterbankKernels.h).
struct SynthesisHistory {
    alignas(16) float rows[16][48] = {};
    int slot = 0;
};

// Everything that carries from one frame to the next.
struct Layer3State {
    std::array<std::uint8_t, layer3::kReservoirSize + layer3::kReservoirPadding> reservoir{};
    int reservoirLength = 0;
    alignas(16) float overlap[2][layer3::kSlots][layer3::kSubbands] = {};
    SynthesisHistory history[2];
};

// What one frame is decoded through. A corrupt frame can leave parts of it
// unwritten (scale factors of a granule without main data); they then hold
// the previous frame's values, as decoding has always done.
struct Layer3Scratch {
    FrameHeader header;
    int granuleCount = 2;
    GranuleInfo granules[2][2];  // [channel][granule]
    int mainDataBegin = 0;
    bool mainDataComplete = true;
    int scaleFactors[2][39] = {};
    int intensityLimits[39] = {};  // MPEG-2 right channel: the largest value of each scale factor
    std::array<int, layer3::kLines> intensityPositions{};
    alignas(16) float spectrum[2][layer3::kLines] = {};
    int spectrumEnd[2] = {};  // every line of a spectrum from here on is zero
    alignas(16) float hybridOut[2][layer3::kSlots][layer3::kSubbands] = {};
};

enum class FilterbankPath : int;
namespace layer3 {
struct FilterbankKernels;
}  // namespace layer3

class Layer3Decoder {
public:
    // Runs the fastest filterbank build the processor runs, or the one given.
    Layer3Decoder();
    explicit Layer3Decoder(FilterbankPath path);

    // Decodes one Layer III frame: `frameBytes` are the bytes after the header
    // word (CRC, side information, main data). Writes 1152 interleaved values
    // per granule to pcm (2304 for MPEG-1, 1152 for MPEG-2) and returns their
    // count. Reads only inside frameBytes, whatever they hold.
    int decodeFrame(const FrameHeader& header, std::span<const std::uint8_t> frameBytes, std::int16_t* pcm);
    // Forgets the stream so far: the next frame decodes as a stream's first.
    void reset();

private:
    // Side information, main data and the spectrum: Layer3Bitstream.cpp.
    std::span<const std::uint8_t> readSideInfo(const FrameHeader& header, std::span<const std::uint8_t> frameBytes);
    void fillReservoir(std::span<const std::uint8_t> mainData);
    void decodeChannel(int granule, int channel);
    void readScaleFactors(const GranuleInfo& info, int& position);
    void readMpeg2ScaleFactors(const GranuleInfo& info, int& position);
    int decodeHuffman(const GranuleInfo& info, int position);
    void requantise(const GranuleInfo& info);

    // Stereo, filterbank and output: Layer3Synthesis.cpp.
    void jointStereo(int granule);
    void findIntensityPositions(const GranuleInfo& right);
    void shortIntensityPositions(const GranuleInfo& right, int& firstShortRegion);
    void longIntensityPositions(int longEnd);
    void hybridFilter(int granule, int channel);
    void synthesise(std::int16_t* output, int channels);

    int scaleFactorIndex(const GranuleInfo& info, int shortBand, int window) const;
    int intensityPosition(int scaleFactor) const;
    int topBandPosition(int belowIndex, bool belowInRegion) const;

    const layer3::FilterbankKernels* kernels_;
    Layer3State state_;
    Layer3Scratch scratch_;
};

}  // namespace audio
