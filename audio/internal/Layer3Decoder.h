// The Layer III decoder of one Mp3Stream: it owns the bit reservoir, the
// scale factors, the IMDCT overlap and the synthesis history, and turns each
// frame into interleaved 16-bit stereo. Created and called by Mp3Stream.
#pragma once

#include <array>
#include <cstdint>

namespace audio {

class Mp3Stream;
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

class Layer3Decoder {
public:
    static constexpr int kLines = 576;
    static constexpr int kSubbands = 32;
    static constexpr int kSlots = 18;
    static constexpr int kReservoirSize = 4096;

    Layer3Decoder(int versionIndex, int sampleRateIndex);

    // Decodes the stream's current frame into output (1152 interleaved values
    // per granule) and returns 0.
    int decode(Mp3Stream& stream, std::int16_t* output);

private:
    // Bitstream half: side information, reservoir, scale factors, Huffman
    // decoding and requantisation.
    void buildBitstreamTables(int sampleRateIndex);
    void readSideInfo(Mp3Stream& stream);
    void readGranuleInfo(Mp3Stream& stream, GranuleInfo& info, bool intensityRight);
    void fillReservoir(Mp3Stream& stream);
    void decodeChannel(int granule, int channel);
    void readScaleFactors(const GranuleInfo& info, int& position);
    void readMpeg2ScaleFactors(const GranuleInfo& info, int& position);
    void decodeLines(const GranuleInfo& info, int position);
    void requantise(const GranuleInfo& info);

    // Stereo, filterbank and output half.
    void jointStereo(int granule);
    void findIntensityPositions(const GranuleInfo& right);
    void shortIntensityPositions(const GranuleInfo& right, int& firstShortRegion);
    void longIntensityPositions(int longEnd);
    void hybridFilter(int granule, int channel);
    void synthesise(std::int16_t* output, int channels);

    int scaleFactorIndex(const GranuleInfo& info, int shortBand, int window) const;
    int intensityPosition(int scaleFactor) const;
    int topBandPosition(int belowIndex, bool belowInRegion) const;
    const int* reorderFor(const GranuleInfo& info) const;

    // Per-frame state taken from the stream.
    int versionIndex_ = 0;
    int sampleRateIndex_ = 0;
    int channels_ = 2;
    int mode_ = 0;
    int modeExtension_ = 0;
    int granuleCount_ = 2;
    int mainDataBegin_ = 0;
    bool mainDataComplete_ = true;

    std::array<std::array<int, kLines>, 3> reorder_{};  // long, short, mixed
    int reorderRate_ = -1;
    alignas(16) float overlap_[2][kSlots][kSubbands] = {};
    std::array<std::uint8_t, kReservoirSize + 64> reservoir_{};
    int reservoirLength_ = 0;
    int bitPosition_ = 0;
    alignas(16) float hybridOut_[2][kSlots][kSubbands] = {};
    std::array<int, kLines> intensityPositions_{};
    int scaleFactors_[2][39] = {};
    int intensityLimits_[39] = {};  // MPEG-2 right channel: the largest value of each scale factor
    alignas(16) float spectrum_[2][kLines] = {};
    GranuleInfo granules_[2][2];  // [channel][granule]

    // Synthesis history per channel: 16 slots of the cosine transform's
    // outputs laid out for the windowing (see synthesise).
    struct SynthesisHistory {
        alignas(16) float rows[16][48] = {};
        int slot = 0;
    };
    SynthesisHistory history_[2];
};

}  // namespace audio
