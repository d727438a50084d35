// The bitstream half of the Layer III decoder: side information, the main-data
// reservoir, scale factors, Huffman decoding into reordered lines and
// requantisation.
#include "audio/internal/Layer3Constants.h"
#include "audio/internal/Layer3Decoder.h"
#include "audio/internal/Layer3Tables.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace audio {

namespace {

// Reads a zero-padded buffer most significant bit first through a 64-bit
// cache. A refill reads 8 bytes at most 16 bytes past the position, so the
// buffer's bytes from 16 past the data on must be there and zero.
class BitReader {
public:
    BitReader(const std::uint8_t* data, int position) : data_(data), next_(data + (position >> 3))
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

    int field(int n) { return static_cast<int>(read(n)); }

    // `magnitude` with the sign the next bit gives it when `hasSign` (the bit is
    // then taken); unchanged otherwise. Without a branch on the bit.
    float withSign(float magnitude, bool hasSign)
    {
        const int n = hasSign ? 1 : 0;
        const auto sign = static_cast<std::uint32_t>(cache_ >> 63) & static_cast<std::uint32_t>(n);
        cache_ <<= n;
        bits_ -= n;
        return std::bit_cast<float>(std::bit_cast<std::uint32_t>(magnitude) ^ sign << 31);
    }

    // The cache's top bits, shifted down by `shift`, without taking them.
    std::uint32_t peek(int shift) const { return static_cast<std::uint32_t>(cache_ >> shift); }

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

constexpr std::size_t kLongestSideInfo = 2 + 32;  // CRC and MPEG-1 stereo side information
constexpr std::size_t kSideInfoBuffer = 64;

int longBandCountOfMixed(int versionIndex) { return versionIndex == 0 ? 8 : 6; }

// One granule and channel of side information.
void readGranuleInfo(BitReader& reader, const FrameHeader& header, GranuleInfo& info, bool intensityRight)
{
    const bool mpeg1 = header.versionIndex == 0;
    const int* longBands = layer3::kLongBands[header.sampleRateIndex];
    info.part23End = info.part2Start + reader.field(12);
    info.bigValueLines = std::min(2 * reader.field(9), layer3::kLines);
    info.globalGain = reader.field(8);
    info.intensityScale = 2;
    if (mpeg1) {
        info.scalefacCompress = reader.field(4);
    } else if (intensityRight) {
        info.scalefacCompress = reader.field(8);
        info.intensityScale = reader.field(1);
    } else {
        info.scalefacCompress = reader.field(9);
    }
    if (reader.field(1)) {
        info.blockType = reader.field(2);
        info.mixedBlock = reader.field(1);
        info.tableSelect[0] = reader.field(5);
        info.tableSelect[1] = reader.field(5);
        info.tableSelect[2] = 0;
        for (int& gain : info.subblockGain) gain = 4 * reader.field(3);
        info.region1Start = info.blockType == 2 ? 3 * layer3::kShortBands[header.sampleRateIndex][3] : longBands[8];
        info.region2Start = layer3::kLines;
    } else {
        info.blockType = 0;
        info.mixedBlock = 0;
        for (int& table : info.tableSelect) table = reader.field(5);
        info.subblockGain = {};
        const int region0Count = reader.field(4);
        const int region1Count = reader.field(3);
        info.region1Start = longBands[region0Count + 1];
        info.region2Start = longBands[std::min(region0Count + region1Count + 2, 22)];
    }
    info.region1Start = std::min(info.region1Start, info.bigValueLines);
    info.region2Start = std::min(info.region2Start, info.bigValueLines);
    info.preflag = mpeg1 ? reader.field(1) : (info.scalefacCompress >= 500 ? 1 : 0);
    info.scalefacScale = reader.field(1);
    info.count1Table = reader.field(1);
    if (info.blockType == 2) info.scfsi = {};
}

}  // namespace

// Reads the CRC (skipped) and the side information into the scratch and
// returns the main data: the frame's bytes after them.
std::span<const std::uint8_t> Layer3Decoder::readSideInfo(const FrameHeader& header,
                                                          std::span<const std::uint8_t> frameBytes)
{
    Layer3Scratch& s = scratch_;
    s.header = header;
    const bool mpeg1 = header.versionIndex == 0;
    const int channels = header.channels;
    s.granuleCount = mpeg1 ? 2 : 1;

    std::array<std::uint8_t, kSideInfoBuffer> bytes{};
    std::copy_n(frameBytes.begin(), std::min(frameBytes.size(), kLongestSideInfo), bytes.begin());
    BitReader reader(bytes.data(), (header.flags & FrameHeader::kCrcPresent) ? 16 : 0);
    s.mainDataBegin = reader.field(mpeg1 ? 9 : 8);
    reader.read(mpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));  // private bits
    for (int channel = 0; channel < 2; ++channel) {
        s.granules[channel][0].scfsi = {};
        s.granules[channel][1].scfsi = {};
        if (!mpeg1 || channel >= channels) continue;
        for (int& flag : s.granules[channel][1].scfsi) flag = reader.field(1);
    }
    const bool intensity = header.mode == 1 && (header.modeExtension & 1);
    int part2Start = 0;
    for (int granule = 0; granule < s.granuleCount; ++granule) {
        for (int channel = 0; channel < channels; ++channel) {
            GranuleInfo& info = s.granules[channel][granule];
            info.granule = granule;
            info.channel = channel;
            info.part2Start = part2Start;
            readGranuleInfo(reader, header, info, !mpeg1 && intensity && channel == 1);
            part2Start = info.part23End;
        }
    }
    const auto mainDataStart = static_cast<std::size_t>(reader.position() / 8);
    return frameBytes.subspan(std::min(mainDataStart, frameBytes.size()));
}

// Keeps the last mainDataBegin bytes the reservoir holds and appends this
// frame's main data. A frame that refers back further than the bytes held
// (the first frames of a cut stream) decodes from zeros; its own bytes are
// still kept.
void Layer3Decoder::fillReservoir(std::span<const std::uint8_t> mainData)
{
    Layer3State& st = state_;
    scratch_.mainDataComplete = scratch_.mainDataBegin <= st.reservoirLength;
    const int kept = scratch_.mainDataComplete ? scratch_.mainDataBegin : 0;
    std::memmove(st.reservoir.data(), st.reservoir.data() + st.reservoirLength - kept, static_cast<std::size_t>(kept));
    const auto added = std::min(mainData.size(), static_cast<std::size_t>(layer3::kReservoirSize - kept));
    std::copy_n(mainData.begin(), added, st.reservoir.begin() + kept);
    st.reservoirLength = kept + static_cast<int>(added);
    // The readers stop within kReservoirPadding bytes past the data.
    std::fill_n(st.reservoir.begin() + st.reservoirLength, layer3::kReservoirPadding, std::uint8_t{0});
}

// Scale factors, Huffman decoding and requantisation of one granule and
// channel into its spectrum; silence when its main data is missing.
void Layer3Decoder::decodeChannel(int granule, int channel)
{
    const GranuleInfo& info = scratch_.granules[channel][granule];
    std::fill(std::begin(scratch_.spectrum[channel]), std::end(scratch_.spectrum[channel]), 0.0f);
    scratch_.spectrumEnd[channel] = 0;
    int position = info.part2Start;
    if (!scratch_.mainDataComplete || position >= 8 * state_.reservoirLength) return;
    if (scratch_.header.versionIndex == 0) {
        readScaleFactors(info, position);
    } else {
        readMpeg2ScaleFactors(info, position);
    }
    scratch_.spectrumEnd[channel] = decodeHuffman(info, position);
    requantise(info);
}

void Layer3Decoder::readScaleFactors(const GranuleInfo& info, int& position)
{
    BitReader reader(state_.reservoir.data(), position);
    int* factors = scratch_.scaleFactors[info.channel];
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
    BitReader reader(state_.reservoir.data(), position);
    int* factors = scratch_.scaleFactors[info.channel];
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
        slen[0] = (compress >> 4) / 5, slen[1] = (compress >> 4) % 5, slen[2] = (compress % 16) >> 2,
        slen[3] = compress % 4;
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
            scratch_.intensityLimits[k] = (1 << slen[part]) - 1;
            factors[k++] = static_cast<int>(reader.read(slen[part]));
        }
    }
    std::fill(factors + k, factors + k + 3, 0);
    position = reader.position();
}

namespace {

// Stores the values decoded at Huffman line `line`: in place for long blocks,
// through the reorder table for short and mixed ones.
struct LineWriter {
    float* lines;
    const int* reorder;  // null: lines are in order

    void put(int line, float value) const { lines[reorder ? reorder[line] : line] = value; }
};

}  // namespace

// Huffman decoding of the big values and the count1 quadruples, each value
// stored at its reordered line as sign x |value|^(4/3). Returns the end of the
// lines written (every line from it on stays zero).
int Layer3Decoder::decodeHuffman(const GranuleInfo& info, int position)
{
    const Layer3Constants& c = layer3Constants();
    const std::uint32_t* entries = c.huffmanEntries.data();
    const bool inOrder = info.blockType != 2;
    const LineWriter out{scratch_.spectrum[info.channel],
                         inOrder ? nullptr : c.reorder[scratch_.header.sampleRateIndex][info.mixedBlock ? 2 : 1]};
    const int end = std::min(info.part23End, 8 * state_.reservoirLength);
    BitReader reader(state_.reservoir.data(), position);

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
            if (reader.position() >= end) return inOrder ? line : layer3::kLines;
            reader.refill();  // a pair takes at most 19 + 2 x 14 bits
            const int pair = reader.decode(tree, entries);
            int x = pair >> 4;
            int y = pair & 15;
            if (x == 15) x += static_cast<int>(reader.take(linbits));
            const float xValue = reader.withSign(c.powerTable[x], x != 0);
            if (y == 15) y += static_cast<int>(reader.take(linbits));
            const float yValue = reader.withSign(c.powerTable[y], y != 0);
            out.put(line, xValue);
            out.put(line + 1, yValue);
        }
    }

    // A quadruple and its sign bits take at most 10 bits.
    const std::uint16_t* quads = c.quadLookup[info.count1Table];
    constexpr int kQuadShift = 64 - Layer3Constants::kQuadLookupBits;
    while (line <= layer3::kLines - 4 && reader.position() < end) {
        reader.refill();
        const std::uint32_t entry = quads[reader.peek(kQuadShift)];
        reader.take(static_cast<int>(entry & 15));
        if (reader.position() > end) break;  // ran past the granule's bits: discarded
        const float* values = c.quadValues[(entry >> 4) & 255];
        for (int i = 0; i < 4; ++i) out.put(line + i, values[i]);
        line += 4;
    }
    return inOrder ? line : layer3::kLines;
}

int Layer3Decoder::scaleFactorIndex(const GranuleInfo& info, int shortBand, int window) const
{
    if (!info.mixedBlock) return 3 * shortBand + window;
    return longBandCountOfMixed(scratch_.header.versionIndex) + 3 * (shortBand - 3) + window;
}

void Layer3Decoder::requantise(const GranuleInfo& info)
{
    const Layer3Constants& c = layer3Constants();
    float* lines = scratch_.spectrum[info.channel];
    const int* factors = scratch_.scaleFactors[info.channel];
    const float gain = c.gainTable[info.globalGain];
    const int shift = info.scalefacScale;
    const int* longBands = layer3::kLongBands[scratch_.header.sampleRateIndex];
    const int* shortBands = layer3::kShortBands[scratch_.header.sampleRateIndex];

    const int longCount =
        info.blockType != 2 ? 22 : (info.mixedBlock ? longBandCountOfMixed(scratch_.header.versionIndex) : 0);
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
