// The bitstream half of the Layer III decoder: side information, the main-data
// reservoir, scale factors, Huffman decoding into reordered lines and
// requantisation.
#include "audio/internal/Layer3Constants.h"
#include "audio/internal/Layer3Decoder.h"
#include "audio/internal/Layer3Tables.h"
#include "audio/Mp3Stream.h"

#include <algorithm>
#include <cstring>

namespace audio {

namespace {

// Reads the reservoir most significant bit first through a 64-bit cache.
// Every position it can reach lies inside the reservoir array, whose bytes
// past the data are zero, and a refill reads at most 16 bytes ahead.
class MainDataReader {
public:
    MainDataReader(const std::uint8_t* data, int position) : data_(data), next_(data + (position >> 3))
    {
        refill();
        take(position & 7);
    }

    int position() const { return static_cast<int>(next_ - data_) * 8 - bits_; }

    // Tops the cache up to at least 56 bits. Bits past the counted ones are
    // already the stream's next bits, so or-ing them in again is harmless.
    void refill()
    {
        std::uint64_t word = 0;
        std::memcpy(&word, next_, sizeof word);
        cache_ |= __builtin_bswap64(word) >> bits_;
        const int bytes = (63 - bits_) >> 3;
        next_ += bytes;
        bits_ += 8 * bytes;
    }

    // The next n bits (0 <= n <= 32) from the cache, which must hold them.
    std::uint32_t take(int n)
    {
        if (n == 0) return 0;
        const auto value = static_cast<std::uint32_t>(cache_ >> (64 - n));
        cache_ <<= n;
        bits_ -= n;
        return value;
    }

    std::uint32_t read(int n)
    {
        refill();
        return take(n);
    }

    // One symbol of a Huffman tree (at most 19 bits, from the cache).
    int decode(const Layer3Constants::HuffmanTree& tree, const std::uint32_t* entries)
    {
        int bits = tree.firstBits;
        std::uint32_t entry = entries[tree.start + static_cast<std::uint32_t>(cache_ >> (64 - bits))];
        while (entry & 0x80000000u) {
            cache_ <<= bits;
            bits_ -= bits;
            bits = static_cast<int>(entry >> 24) & 15;
            entry = entries[(entry & 0xFFFFFFu) + static_cast<std::uint32_t>(cache_ >> (64 - bits))];
        }
        const int length = static_cast<int>(entry >> 8) & 31;
        cache_ <<= length;
        bits_ -= length;
        return static_cast<int>(entry & 0xFFu);
    }

private:
    const std::uint8_t* data_;
    const std::uint8_t* next_;
    std::uint64_t cache_ = 0;
    int bits_ = 0;
};

int longBandCountOfMixed(int versionIndex)
{
    return versionIndex == 0 ? 8 : 6;
}

}  // namespace

void Layer3Decoder::buildBitstreamTables(int sampleRateIndex)
{
    layer3Constants();
    const int* bands = layer3::kShortBands[sampleRateIndex];
    for (int k = 0; k < kLines; ++k) {
        reorder_[0][static_cast<std::size_t>(k)] = k;
        reorder_[2][static_cast<std::size_t>(k)] = k;
    }
    for (int band = 0; band < 13; ++band) {
        const int start = 3 * bands[band];
        const int width = bands[band + 1] - bands[band];
        for (int window = 0; window < 3; ++window) {
            for (int m = 0; m < width; ++m) {
                const auto k = static_cast<std::size_t>(start + window * width + m);
                reorder_[1][k] = start + window + 3 * m;
                if (band >= 3) reorder_[2][k] = start + window + 3 * m;
            }
        }
    }
    reorderRate_ = sampleRateIndex;
}

const int* Layer3Decoder::reorderFor(const GranuleInfo& info) const
{
    if (info.blockType != 2) return reorder_[0].data();
    return reorder_[info.mixedBlock ? 2 : 1].data();
}

void Layer3Decoder::readSideInfo(Mp3Stream& stream)
{
    versionIndex_ = stream.versionIndex();
    sampleRateIndex_ = stream.sampleRateIndex();
    channels_ = stream.channels();
    mode_ = stream.mode();
    modeExtension_ = stream.modeExtension();
    granuleCount_ = versionIndex_ == 0 ? 2 : 1;
    const bool mpeg1 = versionIndex_ == 0;

    mainDataBegin_ = static_cast<int>(stream.getBits(mpeg1 ? 9 : 8));
    stream.getBits(mpeg1 ? (channels_ == 1 ? 5 : 3) : (channels_ == 1 ? 1 : 2));
    for (int channel = 0; channel < 2; ++channel) {
        granules_[channel][0].scfsi = {};
        granules_[channel][1].scfsi = {};
        if (!mpeg1 || channel >= channels_) continue;
        for (int& flag : granules_[channel][1].scfsi) flag = stream.getBit();
    }
    const bool intensity = mode_ == 1 && (modeExtension_ & 1);
    int part2Start = 0;
    for (int granule = 0; granule < granuleCount_; ++granule) {
        for (int channel = 0; channel < channels_; ++channel) {
            GranuleInfo& info = granules_[channel][granule];
            info.granule = granule;
            info.channel = channel;
            info.part2Start = part2Start;
            readGranuleInfo(stream, info, !mpeg1 && intensity && channel == 1);
            part2Start = info.part23End;
        }
    }
}

void Layer3Decoder::readGranuleInfo(Mp3Stream& stream, GranuleInfo& info, bool intensityRight)
{
    const bool mpeg1 = versionIndex_ == 0;
    const int* longBands = layer3::kLongBands[sampleRateIndex_];
    info.part23End = info.part2Start + static_cast<int>(stream.getBits(12));
    info.bigValueLines = std::min(2 * static_cast<int>(stream.getBits(9)), kLines);
    info.globalGain = static_cast<int>(stream.getBits(8));
    info.intensityScale = 2;
    if (mpeg1) {
        info.scalefacCompress = static_cast<int>(stream.getBits(4));
    } else if (intensityRight) {
        info.scalefacCompress = static_cast<int>(stream.getBits(8));
        info.intensityScale = stream.getBit();
    } else {
        info.scalefacCompress = static_cast<int>(stream.getBits(9));
    }
    if (stream.getBit()) {
        info.blockType = static_cast<int>(stream.getBits(2));
        info.mixedBlock = stream.getBit();
        info.tableSelect[0] = static_cast<int>(stream.getBits(5));
        info.tableSelect[1] = static_cast<int>(stream.getBits(5));
        info.tableSelect[2] = 0;
        for (int& gain : info.subblockGain) gain = 4 * static_cast<int>(stream.getBits(3));
        info.region1Start = info.blockType == 2 ? 3 * layer3::kShortBands[sampleRateIndex_][3] : longBands[8];
        info.region2Start = kLines;
    } else {
        info.blockType = 0;
        info.mixedBlock = 0;
        for (int& table : info.tableSelect) table = static_cast<int>(stream.getBits(5));
        info.subblockGain = {};
        const int region0Count = static_cast<int>(stream.getBits(4));
        const int region1Count = static_cast<int>(stream.getBits(3));
        info.region1Start = longBands[region0Count + 1];
        info.region2Start = longBands[std::min(region0Count + region1Count + 2, 22)];
    }
    info.region1Start = std::min(info.region1Start, info.bigValueLines);
    info.region2Start = std::min(info.region2Start, info.bigValueLines);
    info.preflag = mpeg1 ? stream.getBit() : (info.scalefacCompress >= 500 ? 1 : 0);
    info.scalefacScale = stream.getBit();
    info.count1Table = stream.getBit();
    if (info.blockType == 2) info.scfsi = {};
}

void Layer3Decoder::fillReservoir(Mp3Stream& stream)
{
    // A frame that refers back further than the bytes held (the first frames of
    // a cut stream) decodes from zeros; its own bytes are still kept.
    mainDataComplete_ = mainDataBegin_ <= reservoirLength_;
    const int kept = mainDataComplete_ ? mainDataBegin_ : 0;
    std::memmove(reservoir_.data(), reservoir_.data() + reservoirLength_ - kept, static_cast<std::size_t>(kept));
    const int added = std::clamp(stream.mainDataBytes(), 0, kReservoirSize - kept);
    stream.copyBytes(reservoir_.data() + kept, added);
    reservoirLength_ = kept + added;
    std::fill(reservoir_.begin() + reservoirLength_, reservoir_.end(), std::uint8_t{0});
    bitPosition_ = 0;
}

void Layer3Decoder::decodeChannel(int granule, int channel)
{
    const GranuleInfo& info = granules_[channel][granule];
    std::fill(std::begin(spectrum_[channel]), std::end(spectrum_[channel]), 0.0f);
    bitPosition_ = info.part2Start;
    if (!mainDataComplete_ || bitPosition_ >= 8 * reservoirLength_) return;
    if (versionIndex_ == 0) {
        readScaleFactors(info, bitPosition_);
    } else {
        readMpeg2ScaleFactors(info, bitPosition_);
    }
    decodeLines(info, bitPosition_);
    requantise(info);
}

void Layer3Decoder::readScaleFactors(const GranuleInfo& info, int& position)
{
    MainDataReader reader(reservoir_.data(), position);
    int* factors = scaleFactors_[info.channel];
    const int slen1 = layer3::kSlen[info.scalefacCompress][0];
    const int slen2 = layer3::kSlen[info.scalefacCompress][1];
    if (info.blockType == 2) {
        const int firstCount = info.mixedBlock ? 17 : 18;  // mixed: 8 long and 9 short values
        int k = 0;
        for (; k < firstCount; ++k) factors[k] = static_cast<int>(reader.read(slen1));
        for (int i = 0; i < 18; ++i, ++k) factors[k] = static_cast<int>(reader.read(slen2));
        std::fill(factors + k, factors + k + 3, 0);
    } else {
        constexpr int kGroups[5] = {0, 6, 11, 16, 21};
        for (int group = 0; group < 4; ++group) {
            if (info.granule == 1 && info.scfsi[static_cast<std::size_t>(group)]) continue;
            const int bits = group < 2 ? slen1 : slen2;
            for (int band = kGroups[group]; band < kGroups[group + 1]; ++band) {
                factors[band] = static_cast<int>(reader.read(bits));
            }
        }
        std::fill(factors + 21, factors + 24, 0);
    }
    position = reader.position();
}

void Layer3Decoder::readMpeg2ScaleFactors(const GranuleInfo& info, int& position)
{
    MainDataReader reader(reservoir_.data(), position);
    int* factors = scaleFactors_[info.channel];
    const int compress = info.scalefacCompress;
    int slen[4] = {};
    int row = 0;
    if (info.intensityScale != 2) {
        if (compress < 180) {
            slen[0] = compress / 36, slen[1] = (compress % 36) / 6, slen[2] = compress % 6, row = 3;
        } else if (compress < 244) {
            const int v = compress - 180;
            slen[0] = (v % 64) >> 4, slen[1] = (v % 16) >> 2, slen[2] = v % 4, row = 4;
        } else {
            const int v = compress - 244;
            slen[0] = v / 3, slen[1] = v % 3, row = 5;
        }
    } else if (compress < 400) {
        slen[0] = (compress >> 4) / 5, slen[1] = (compress >> 4) % 5, slen[2] = (compress % 16) >> 2, slen[3] = compress % 4;
        row = 0;
    } else if (compress < 500) {
        const int v = compress - 400;
        slen[0] = (v >> 2) / 5, slen[1] = (v >> 2) % 5, slen[2] = v % 4, row = 1;
    } else {
        const int v = compress - 500;
        slen[0] = v / 3, slen[1] = v % 3, row = 2;
    }
    const int column = info.blockType == 2 ? (info.mixedBlock ? 2 : 1) : 0;
    int k = 0;
    for (int part = 0; part < 4; ++part) {
        for (int i = 0; i < layer3::kPartitionCounts[row][column][part]; ++i) {
            intensityLimits_[k] = (1 << slen[part]) - 1;
            factors[k++] = static_cast<int>(reader.read(slen[part]));
        }
    }
    std::fill(factors + k, factors + k + 3, 0);
    position = reader.position();
}

void Layer3Decoder::decodeLines(const GranuleInfo& info, int position)
{
    const Layer3Constants& c = layer3Constants();
    const std::uint32_t* entries = c.huffmanEntries.data();
    const int* reorder = reorderFor(info);
    float* lines = spectrum_[info.channel];
    const int end = std::min(info.part23End, 8 * reservoirLength_);
    MainDataReader reader(reservoir_.data(), position);

    int line = 0;
    const int regionEnds[3] = {info.region1Start, info.region2Start, info.bigValueLines};
    for (int region = 0; region < 3; ++region) {
        const int table = info.tableSelect[static_cast<std::size_t>(region)];
        const int linbits = layer3::kPairTables[table].linbits;
        const Layer3Constants::HuffmanTree& tree = c.pairTrees[table];
        if (!layer3::kPairTables[table].codes) {
            line = std::max(line, regionEnds[region]);
            continue;
        }
        for (; line < regionEnds[region]; line += 2) {
            if (reader.position() >= end) return;
            reader.refill();  // a pair takes at most 19 + 2 x 14 bits
            const int pair = reader.decode(tree, entries);
            int x = pair >> 4;
            int y = pair & 15;
            if (x == 15) x += static_cast<int>(reader.take(linbits));
            const float xValue = x && reader.take(1) ? -c.powerTable[x] : c.powerTable[x];
            if (y == 15) y += static_cast<int>(reader.take(linbits));
            const float yValue = y && reader.take(1) ? -c.powerTable[y] : c.powerTable[y];
            lines[reorder[line]] = xValue;
            lines[reorder[line + 1]] = yValue;
        }
    }

    const Layer3Constants::HuffmanTree& quadTree = c.quadTrees[info.count1Table];
    while (line <= kLines - 4 && reader.position() < end) {
        reader.refill();
        const int quad = reader.decode(quadTree, entries);
        float values[4];
        for (int i = 0; i < 4; ++i) {
            const bool set = (quad >> (3 - i)) & 1;
            values[i] = set ? (reader.take(1) ? -1.0f : 1.0f) : 0.0f;
        }
        if (reader.position() > end) break;  // ran past the granule's bits: discarded
        for (int i = 0; i < 4; ++i) lines[reorder[line + i]] = values[i];
        line += 4;
    }
}

int Layer3Decoder::scaleFactorIndex(const GranuleInfo& info, int shortBand, int window) const
{
    if (!info.mixedBlock) return 3 * shortBand + window;
    return longBandCountOfMixed(versionIndex_) + 3 * (shortBand - 3) + window;
}

void Layer3Decoder::requantise(const GranuleInfo& info)
{
    const Layer3Constants& c = layer3Constants();
    float* lines = spectrum_[info.channel];
    const int* factors = scaleFactors_[info.channel];
    const float gain = c.gainTable[info.globalGain];
    const int shift = info.scalefacScale;
    const int* longBands = layer3::kLongBands[sampleRateIndex_];
    const int* shortBands = layer3::kShortBands[sampleRateIndex_];

    const int longCount = info.blockType != 2 ? 22 : (info.mixedBlock ? longBandCountOfMixed(versionIndex_) : 0);
    for (int band = 0; band < longCount; ++band) {
        const int exponent = (factors[band] + info.preflag * layer3::kPretab[band]) << shift;
        const float factor = gain * c.halfPowers[std::min(exponent, 64)];
        for (int i = longBands[band]; i < longBands[band + 1]; ++i) lines[i] *= factor;
    }
    if (info.blockType != 2) return;
    for (int band = info.mixedBlock ? 3 : 0; band < 13; ++band) {
        for (int window = 0; window < 3; ++window) {
            const int exponent = factors[scaleFactorIndex(info, band, window)] << shift;
            const float factor = gain * c.halfPowers[info.subblockGain[static_cast<std::size_t>(window)]] *
                                 c.halfPowers[std::min(exponent, 64)];
            for (int i = 3 * shortBands[band] + window; i < 3 * shortBands[band + 1]; i += 3) lines[i] *= factor;
        }
    }
}

}  // namespace audio
