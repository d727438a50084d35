#include "audio/internal/Layer3Decoder.h"

#include "audio/internal/Layer3Filterbank.h"
#include "tests/mp3/Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <random>
#include <span>

using namespace mp3test;

namespace {

constexpr std::int16_t kUntouched = 0x5A5A;

bool openMemory(audio::Mp3Stream& stream, const Bytes& data)
{
    return stream.open("Mem", true, static_cast<std::uint32_t>(data.size()), data.data());
}

// Decodes every Layer III frame of a clean stream with one filterbank build.
std::vector<std::int16_t> decodeWith(audio::FilterbankPath path, const Bytes& data)
{
    audio::Layer3Decoder decoder(path);
    audio::Mp3Stream probe;
    std::vector<std::int16_t> all;
    std::vector<std::int16_t> pcm(audio::Mp3Stream::kMaxFrameSamples);
    std::size_t offset = 0;
    while (offset + 4 <= data.size()) {
        const std::uint32_t word = std::uint32_t(data[offset]) << 24 | std::uint32_t(data[offset + 1]) << 16 |
                                   std::uint32_t(data[offset + 2]) << 8 | data[offset + 3];
        if (!probe.parseHeader(word)) break;
        const auto size = std::size_t(probe.frameDataSize());
        if (offset + 4 + size > data.size()) break;
        const int count =
            decoder.decodeFrame(probe.frameHeader(), std::span(data.data() + offset + 4, size), pcm.data());
        all.insert(all.end(), pcm.begin(), pcm.begin() + count);
        offset += 4 + size;
    }
    return all;
}

// The vector builds of the filterbank against the portable one, bit for bit,
// over long, short, mixed and intensity-stereo blocks at every rate.
TEST(Layer3Decoder, EveryFilterbankBuildGivesThePortableSamples)
{
    using audio::FilterbankPath;
    for (const char* name : {"l3-compl.bit", "l3-si_block.bit", "l3-he_mode.bit", "l3-test45.bit", "l3-he_32khz.bit",
                             "M2L3_compl24.bit", "M2L3_noise.bit"}) {
        const Bytes data = readFile(conformancePath(name));
        const std::vector<std::int16_t> portable = decodeWith(FilterbankPath::Portable, data);
        ASSERT_GT(portable.size(), 100000u) << name;
        for (const FilterbankPath path : {FilterbankPath::Sse2, FilterbankPath::Avx2}) {
            if (!audio::layer3::filterbankPathRuns(path)) continue;
            EXPECT_TRUE(decodeWith(path, data) == portable) << name << ", build " << int(path);
        }
    }
}

// A mixed block whose spectrum is silent, after a loud long block: each
// subband gives the overlap the loud block left (odd slots of odd subbands
// inverted) and nothing is left over, in every build. The one-lane build
// once read the mixed block's second long subband from lanes it had not
// filled, and so gave other samples than the vector builds.
TEST(Layer3Decoder, SilentMixedBlockGivesTheOverlapInEveryBuild)
{
    using namespace audio::layer3;
    using audio::FilterbankPath;
    for (const FilterbankPath path : {FilterbankPath::Portable, FilterbankPath::Sse2, FilterbankPath::Avx2}) {
        if (!filterbankPathRuns(path)) continue;
        SCOPED_TRACE(int(path));
        const FilterbankKernels& kernels = filterbankKernels(path);
        alignas(32) float lines[kLines];
        for (int i = 0; i < kLines; ++i) lines[i] = float(i % 37) - 18.0f;
        alignas(32) SubbandRow out[kSlots];
        alignas(32) SubbandRow overlap[kSlots] = {};
        audio::GranuleInfo loud;
        kernels.hybridFilter(lines, kSubbands, loud, out, overlap);
        SubbandRow left[kSlots];
        std::memcpy(left, overlap, sizeof left);
        ASSERT_NE(left[0][1], 0.0f);

        std::fill(std::begin(lines), std::end(lines), 0.0f);
        audio::GranuleInfo silentMixed;
        silentMixed.blockType = 2;
        silentMixed.mixedBlock = 1;
        kernels.hybridFilter(lines, 0, silentMixed, out, overlap);
        for (int i = 0; i < kSlots; ++i) {
            for (int s = 0; s < kSubbands; ++s) {
                const float expected = (i % 2 == 1 && s % 2 == 1) ? -left[i][s] : left[i][s];
                ASSERT_EQ(out[i][s], expected) << "slot " << i << ", subband " << s;
                ASSERT_EQ(overlap[i][s], 0.0f) << "slot " << i << ", subband " << s;
            }
        }
    }
}

TEST(Layer3Decoder, MonoStreamGivesEqualChannels)
{
    const Bytes data = readFile(conformancePath("l3-si.bit"));
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    ASSERT_EQ(stream.channels(), 1);
    const std::vector<std::int16_t> samples = decodeAll(stream);
    ASSERT_GT(samples.size(), 100000u);
    bool equal = true;
    bool sound = false;
    for (std::size_t i = 0; i + 1 < samples.size(); i += 2) {
        equal = equal && samples[i] == samples[i + 1];
        sound = sound || samples[i] != 0;
    }
    EXPECT_TRUE(equal);
    EXPECT_TRUE(sound);
}

TEST(Layer3Decoder, SilentFramesGiveZerosOnceTheFiltersRunEmpty)
{
    // Real sound first, then frames with nothing coded.
    Bytes data = readFile(conformancePath("l3-he_44khz.bit"));
    data.resize(20000);
    const std::uint32_t word = header(kMpeg1, kLayer3, 9, 0, 0);
    for (int i = 0; i < 4; ++i) append(data, zeroFrame(word));
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    const std::vector<std::int16_t> samples = decodeAll(stream);
    ASSERT_GT(samples.size(), 4u * 2304u);
    // The frame after the last sound still carries its tails; the last two are silent.
    const auto lastTwo = samples.end() - 2 * 2304;
    EXPECT_TRUE(std::all_of(lastTwo, samples.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_TRUE(std::any_of(samples.begin(), lastTwo, [](std::int16_t s) { return s != 0; }));
}

TEST(Layer3Decoder, Mpeg2FrameDecodesOneGranule)
{
    const Bytes data = readFile(conformancePath("M2L3_compl24.bit"));
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    ASSERT_EQ(stream.versionIndex(), 1);
    EXPECT_EQ(stream.frameOutputSamples() * 2, 2304);
    std::vector<std::int16_t> output(audio::Mp3Stream::kMaxFrameSamples, kUntouched);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(stream.decodeFrame(output.data()), 0);
        ASSERT_EQ(stream.nextFrame(), 1);
    }
    EXPECT_TRUE(std::any_of(output.begin(), output.begin() + 1152, [](std::int16_t s) { return s != kUntouched; }));
    EXPECT_TRUE(std::all_of(output.begin() + 1152, output.end(), [](std::int16_t s) { return s == kUntouched; }));
}

TEST(Layer3Decoder, LayerIIStreamGetsNoDecoder)
{
    Bytes data;
    for (int i = 0; i < 3; ++i) append(data, zeroFrame(header(kMpeg1, kLayer2, 8, 0, 0)));
    append(data, zeroFrame(header(kMpeg1, kLayer3, 9, 0, 0)));  // a later Layer III frame is not decoded either
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    EXPECT_EQ(stream.layer(), 2);
    EXPECT_FALSE(stream.hasDecoder());
    std::vector<std::int16_t> output(audio::Mp3Stream::kMaxFrameSamples, kUntouched);
    int frames = 0;
    do {
        EXPECT_EQ(stream.frameOutputSamples(), 0);
        EXPECT_EQ(stream.decodeFrame(output.data()), 0);
        ++frames;
    } while (stream.nextFrame() == 1);
    EXPECT_EQ(frames, 4);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](std::int16_t s) { return s == kUntouched; }));
}

// Writes MPEG-1 stereo side information with the given fields for all four
// granules and channels, from `start` (4, or 6 after a CRC).
void writeSideInfo(Bytes& frame, int mainDataBegin, int part23Length, int bigValues, int table, int globalGain,
                   std::size_t start = 4)
{
    BitWriter bits(frame, start);
    bits.put(std::uint32_t(mainDataBegin), 9);
    bits.put(0, 3 + 8);  // private bits, scfsi
    for (int i = 0; i < 4; ++i) {
        bits.put(std::uint32_t(part23Length), 12);
        bits.put(std::uint32_t(bigValues), 9);
        bits.put(std::uint32_t(globalGain), 8);
        bits.put(15, 4);  // scalefac_compress: the longest scale factors
        bits.put(0, 1);   // no window switching
        for (int t = 0; t < 3; ++t) bits.put(std::uint32_t(table), 5);
        bits.put(15, 4);
        bits.put(7, 3);
        bits.put(1, 3);  // preflag, scalefac_scale, count1 table B
    }
}

TEST(Layer3Decoder, CorruptSideInformationStaysInsideItsBuffers)
{
    struct Case {
        int mainDataBegin, part23Length, bigValues, table;
    };
    // Back references past the reservoir, big_values above 288, lengths past the
    // data, and Huffman codes running off the end, each over random main data.
    const Case cases[] = {{511, 4095, 511, 24}, {0, 4095, 511, 31}, {300, 4095, 288, 13},
                          {0, 1000, 511, 15},   {0, 4095, 0, 0},    {20, 12, 400, 16}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        Bytes data;
        for (int f = 0; f < 6; ++f) {
            Bytes frame = zeroFrame(header(kMpeg1, kLayer3, 9, 0, 1, false) | 0x30);  // joint stereo, M/S and intensity
            for (std::size_t i = 36; i < frame.size(); ++i) frame[i] = std::uint8_t(random());
            writeSideInfo(frame, c.mainDataBegin, c.part23Length, c.bigValues, c.table, 255);
            append(data, frame);
        }
        audio::Mp3Stream stream;
        ASSERT_TRUE(openMemory(stream, data));
        const std::vector<std::int16_t> samples = decodeAll(stream);
        EXPECT_EQ(samples.size(), 6u * 2304u);
    }
}

TEST(Layer3Decoder, FirstFrameReferringBackDecodesFromZeros)
{
    Bytes frame = zeroFrame(header(kMpeg1, kLayer3, 9, 0, 0));
    for (std::size_t i = 36; i < frame.size(); ++i) frame[i] = 0xFF;
    writeSideInfo(frame, 200, 2000, 200, 24, 210);
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, frame));
    std::vector<std::int16_t> output(audio::Mp3Stream::kMaxFrameSamples, kUntouched);
    EXPECT_EQ(stream.decodeFrame(output.data()), 0);
    EXPECT_TRUE(std::all_of(output.begin(), output.end(), [](std::int16_t s) { return s == 0; }));
}

TEST(Layer3Decoder, LoudSignalsClipToTheSixteenBitRange)
{
    Bytes data;
    std::mt19937 random(11);
    for (int f = 0; f < 4; ++f) {
        for (const int mode : {0, 3}) {
            Bytes frame = zeroFrame(header(kMpeg1, kLayer3, 14, 0, mode));
            for (std::size_t i = 36; i < frame.size(); ++i) frame[i] = std::uint8_t(random());
            BitWriter bits(frame, 4);
            bits.put(0, 9);
            bits.put(0, mode == 3 ? 5 + 4 : 3 + 8);
            for (int i = 0; i < (mode == 3 ? 2 : 4); ++i) {
                bits.put(2000, 12);
                bits.put(288, 9);
                bits.put(255, 8);  // the largest gain
                bits.put(0, 4);
                bits.put(0, 1);
                for (int t = 0; t < 3; ++t) bits.put(31, 5);
                bits.put(0, 4);
                bits.put(0, 3);
                bits.put(0, 3);
            }
            append(data, frame);
        }
    }
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    const std::vector<std::int16_t> samples = decodeAll(stream);
    EXPECT_NE(std::find(samples.begin(), samples.end(), std::int16_t{32767}), samples.end());
    EXPECT_NE(std::find(samples.begin(), samples.end(), std::int16_t{-32768}), samples.end());
}

TEST(Layer3Decoder, FrameWithCrcDecodesAsWithout)
{
    std::mt19937 random(5);
    Bytes mainData(379);
    for (std::uint8_t& byte : mainData) byte = std::uint8_t(random());
    std::vector<std::int16_t> decoded[2];
    for (const bool crc : {false, true}) {
        Bytes frame = zeroFrame(header(kMpeg1, kLayer3, 9, 0, 0, false, crc));
        const std::size_t sideInfo = crc ? 6 : 4;
        if (crc) frame[4] = 0x5A, frame[5] = 0xA5;
        std::copy(mainData.begin(), mainData.end(), frame.begin() + std::ptrdiff_t(sideInfo + 32));
        writeSideInfo(frame, 0, 600, 200, 24, 210, sideInfo);
        audio::Mp3Stream stream;
        ASSERT_TRUE(openMemory(stream, frame));
        decoded[crc] = decodeAll(stream);
    }
    EXPECT_EQ(decoded[0].size(), 2304u);
    EXPECT_TRUE(std::any_of(decoded[0].begin(), decoded[0].end(), [](std::int16_t s) { return s != 0; }));
    EXPECT_EQ(decoded[0], decoded[1]);
}

// The decoder given fewer bytes than its header promises, down to none: each
// call gets a heap block of exactly that size, so a read past it is caught
// under AddressSanitizer.
TEST(Layer3Decoder, ReadsOnlyInsideTheFrameBytes)
{
    std::mt19937 random(3);
    for (const std::uint32_t word : {header(kMpeg1, kLayer3, 9, 0, 1, false, true) | 0x30,
                                     header(kMpeg2, kLayer3, 8, 0, 1) | 0x30, header(kMpeg1, kLayer3, 9, 0, 3)}) {
        audio::Mp3Stream probe;
        ASSERT_TRUE(probe.parseHeader(word));
        const audio::FrameHeader& frameHeader = probe.frameHeader();
        audio::Layer3Decoder decoder;
        std::vector<std::int16_t> pcm(audio::Mp3Stream::kMaxFrameSamples);
        for (const int size : {0, 1, 5, 9, 17, 31, 33, 34, 100, frameHeader.frameDataSize}) {
            const auto bytes = std::make_unique<std::uint8_t[]>(std::size_t(size));
            for (int i = 0; i < size; ++i) bytes[std::size_t(i)] = std::uint8_t(random());
            const int written = decoder.decodeFrame(frameHeader, std::span(bytes.get(), std::size_t(size)), pcm.data());
            EXPECT_EQ(written, frameHeader.versionIndex == 0 ? 2304 : 1152);
        }
    }
}

}  // namespace
