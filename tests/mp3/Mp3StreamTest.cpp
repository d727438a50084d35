#include "tests/mp3/Mp3Fixtures.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

using namespace mp3test;

namespace {

bool openMemory(audio::Mp3Stream& stream, const Bytes& data)
{
    return stream.open("Mem", true, static_cast<std::uint32_t>(data.size()), data.data());
}

Bytes frames(std::uint32_t word, int count)
{
    Bytes data;
    for (int i = 0; i < count; ++i) append(data, zeroFrame(word));
    return data;
}

int countFrames(audio::Mp3Stream& stream)
{
    int count = 1;
    while (stream.nextFrame() == 1) ++count;
    return count;
}

Bytes tag(int genre)
{
    Bytes bytes(128, 0);
    std::memcpy(bytes.data(), "TAG", 3);
    std::memcpy(bytes.data() + 3, "A title that fills all thirty!", 30);
    std::memcpy(bytes.data() + 33, "Artist", 6);
    std::memcpy(bytes.data() + 63, "Album", 5);
    std::memcpy(bytes.data() + 93, "1999", 4);
    std::memcpy(bytes.data() + 97, "Comment", 7);
    bytes[127] = std::uint8_t(genre);
    return bytes;
}

}  // namespace

TEST(Mp3Header, FrameLengthsAndMainData)
{
    struct Case {
        std::uint32_t word;
        int frameBytes;
        int mainDataBytes;
    };
    const Case cases[] = {
        {header(kMpeg1, kLayer3, 9, 0, 0), 417, 381},               // 128 kbit/s, 44100 Hz, stereo
        {header(kMpeg1, kLayer3, 9, 0, 0, true), 418, 382},         // with padding
        {header(kMpeg1, kLayer3, 9, 0, 0, false, true), 417, 379},  // CRC takes 2 bytes
        {header(kMpeg1, kLayer3, 9, 0, 3), 417, 396},               // one channel: 17 bytes of side info
        {header(kMpeg1, kLayer3, 14, 1, 1), 960, 924},              // 320 kbit/s, 48000 Hz
        {header(kMpeg2, kLayer3, 8, 0, 0), 208, 187},               // 64 kbit/s, 22050 Hz
        {header(kMpeg2, kLayer3, 8, 0, 3), 208, 195},               // one channel: 9 bytes
        {header(kMpeg2, kLayer3, 1, 1, 0), 24, 3},                  // 8 kbit/s, 24000 Hz
        {header(kMpeg1, kLayer2, 14, 2, 0, true), 1729, 0},         // largest Layer II frame
        {header(kMpeg2, kLayer2, 8, 0, 0), 417, 0},                 // MPEG-2 Layer II keeps 1152 samples
    };
    for (const Case& c : cases) {
        audio::Mp3Stream stream;
        ASSERT_TRUE(stream.parseHeader(c.word)) << std::hex << c.word;
        EXPECT_EQ(stream.frameDataSize() + 4, c.frameBytes) << std::hex << c.word;
        EXPECT_EQ(stream.mainDataBytes(), c.mainDataBytes) << std::hex << c.word;
        EXPECT_LE(stream.frameDataSize(), audio::Mp3Stream::kFrameBodySize);
    }
}

TEST(Mp3Header, FieldsOfAnAcceptedHeader)
{
    audio::Mp3Stream stream;
    ASSERT_TRUE(stream.parseHeader(header(kMpeg2, kLayer3, 8, 1, 1, true, true) | 0x20 | 0x1));
    EXPECT_EQ(stream.versionIndex(), 1);
    EXPECT_EQ(stream.layer(), 3);
    EXPECT_EQ(stream.sampleRateIndex(), 4);
    EXPECT_EQ(stream.sampleRate(), 24000);
    EXPECT_EQ(stream.mode(), 1);
    EXPECT_EQ(stream.modeExtension(), 2);
    EXPECT_EQ(stream.emphasis(), 1);
    EXPECT_EQ(stream.channels(), 2);
    EXPECT_EQ(stream.flags(), audio::Mp3Stream::kCrcPresent | audio::Mp3Stream::kPadding);
}

TEST(Mp3Header, RejectsWhatNoFrameCanBe)
{
    const std::uint32_t rejected[] = {
        header(kMpeg1, kLayer3, 9, 0, 0) & ~0x00200000u,  // sync bits incomplete
        header(1, kLayer3, 9, 0, 0),                      // reserved version
        header(0, kLayer3, 9, 0, 0),                      // MPEG-2.5
        header(kMpeg1, 3, 9, 0, 0),                       // Layer I
        header(kMpeg1, 0, 9, 0, 0),                       // reserved layer
        header(kMpeg1, kLayer3, 0, 0, 0),                 // free format
        header(kMpeg1, kLayer3, 15, 0, 0),                // invalid bit rate
        header(kMpeg1, kLayer3, 9, 3, 0),                 // reserved sample rate
    };
    for (std::uint32_t word : rejected) {
        audio::Mp3Stream stream;
        EXPECT_FALSE(stream.parseHeader(word)) << std::hex << word;
    }
}

// The emphasis field does not change decoding; the compliance stream that
// varies the informational fields carries the reserved value 2 in a valid frame.
TEST(Mp3Header, AcceptsEveryEmphasisCode)
{
    for (std::uint32_t emphasis = 0; emphasis < 4; ++emphasis) {
        audio::Mp3Stream stream;
        EXPECT_TRUE(stream.parseHeader(header(kMpeg1, kLayer3, 9, 0, 0) | emphasis));
        EXPECT_EQ(stream.emphasis(), int(emphasis));
    }
}

TEST(Mp3Stream, ReadsFramesToTheEndAndRewinds)
{
    const Bytes data = frames(header(kMpeg1, kLayer3, 9, 0, 0), 5);
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    EXPECT_TRUE(stream.hasDecoder());
    EXPECT_EQ(stream.streamLength(), data.size());
    EXPECT_EQ(countFrames(stream), 5);
    EXPECT_EQ(stream.nextFrame(), -1);
    stream.rewind();
    EXPECT_EQ(stream.header(), header(kMpeg1, kLayer3, 9, 0, 0));
    EXPECT_EQ(countFrames(stream), 5);
}

// The reservoir, the IMDCT overlap and the synthesis history all start empty
// again: the track decodes after a rewind exactly as it did from the open.
TEST(Mp3Stream, RewindDecodesAsFromTheStart)
{
    for (const char* name : {"l3-he_mode.bit", "M2L3_compl24.bit"}) {
        const Bytes data = readFile(conformancePath(name));
        audio::Mp3Stream fresh;
        ASSERT_TRUE(openMemory(fresh, data)) << name;
        const std::vector<std::int16_t> expected = decodeAll(fresh);
        ASSERT_GT(expected.size(), 20u * 2304u) << name;

        audio::Mp3Stream stream;
        ASSERT_TRUE(openMemory(stream, data));
        std::vector<std::int16_t> frame(audio::Mp3Stream::kMaxFrameSamples);
        for (int i = 0; i < 20; ++i) {
            stream.decodeFrame(frame.data());
            ASSERT_EQ(stream.nextFrame(), 1);
        }
        stream.rewind();
        EXPECT_EQ(decodeAll(stream), expected) << name;
        stream.rewind();
        EXPECT_EQ(decodeAll(stream), expected) << name << ", rewound at the end";
    }
}

TEST(Mp3Stream, SkipsWaveWrapper)
{
    Bytes data = {'R', 'I', 'F', 'F', 0, 0,    0, 0,   'W', 'A', 'V', 'E',  'f',  'm', 't',
                  ' ', 2,   0,   0,   0, 0x55, 0, 'd', 'a', 't', 'a', 0x10, 0x20, 0,   0};
    append(data, frames(header(kMpeg2, kLayer3, 8, 0, 3), 3));
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    EXPECT_EQ(stream.header(), header(kMpeg2, kLayer3, 8, 0, 3));
    EXPECT_EQ(countFrames(stream), 3);
}

TEST(Mp3Stream, SearchGoesOnPastOnePassWithoutSync)
{
    Bytes data(5000, 0x41);
    data[1000] = 0xFF;  // a lone sync byte is not a header
    append(data, frames(header(kMpeg1, kLayer3, 9, 0, 0), 2));
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    EXPECT_EQ(stream.header(), header(kMpeg1, kLayer3, 9, 0, 0));
    EXPECT_EQ(countFrames(stream), 2);
}

TEST(Mp3Stream, ResynchronisesAfterGarbageBetweenFrames)
{
    const std::uint32_t word = header(kMpeg1, kLayer3, 9, 0, 0);
    Bytes data = zeroFrame(word);
    append(data, Bytes{0x12, 0xFF, 0xE1, 0x00});  // a false sync that fails the header rules
    append(data, zeroFrame(word));
    audio::Mp3Stream stream;
    ASSERT_TRUE(openMemory(stream, data));
    EXPECT_EQ(countFrames(stream), 2);
}

TEST(Mp3Stream, DataShorterThanOneFrameDoesNotOpen)
{
    Bytes data = zeroFrame(header(kMpeg1, kLayer3, 9, 0, 0));
    data.resize(300);
    audio::Mp3Stream stream;
    EXPECT_FALSE(openMemory(stream, data));
    EXPECT_FALSE(stream.isOpen());
    EXPECT_FALSE(openMemory(stream, Bytes{}));
    EXPECT_FALSE(stream.open(nullptr, true, static_cast<std::uint32_t>(data.size()), data.data()));
}

TEST(Mp3Stream, Id3v1TagAndGenreNames)
{
    struct Case {
        int genre;
        const char* name;
    };
    for (const Case& c : {Case{0, "Blues"}, Case{79, "Hard Rock"}, Case{80, "Folk"}, Case{147, "SynthPop"},
                          Case{148, ""}, Case{255, ""}}) {
        Bytes data = frames(header(kMpeg1, kLayer3, 9, 0, 0), 2);
        append(data, tag(c.genre));
        audio::Mp3Stream stream;
        ASSERT_TRUE(openMemory(stream, data));
        ASSERT_TRUE(stream.tagPresent());
        EXPECT_STREQ(stream.genreName(), c.name) << c.genre;
        EXPECT_EQ(stream.genre(), c.genre);
        EXPECT_STREQ(stream.title(), "A title that fills all thirty!");
        EXPECT_STREQ(stream.artist(), "Artist");
        EXPECT_STREQ(stream.album(), "Album");
        EXPECT_STREQ(stream.year(), "1999");
        EXPECT_STREQ(stream.comment(), "Comment");
        EXPECT_EQ(countFrames(stream), 2);  // the tag is not searched for frames
    }
}

TEST(Mp3Stream, NoTagWithoutItsMagic)
{
    audio::Mp3Stream stream;
    const Bytes data = frames(header(kMpeg1, kLayer3, 9, 0, 0), 2);
    ASSERT_TRUE(openMemory(stream, data));
    EXPECT_FALSE(stream.tagPresent());
    EXPECT_STREQ(stream.title(), "");
}

TEST(Mp3Stream, OpensFiles)
{
    const ScratchFolder scratch("mp3-stream");
    const std::string path = (scratch / "three.mp3").string();
    const Bytes data = frames(header(kMpeg1, kLayer3, 9, 0, 0), 3);
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(data.data(), 1, data.size(), file);
        std::fclose(file);
    }
    audio::Mp3Stream stream;
    ASSERT_TRUE(stream.open(path.c_str(), false, 0, nullptr));
    EXPECT_EQ(stream.streamLength(), data.size());
    EXPECT_EQ(countFrames(stream), 3);
    stream.close();
    std::filesystem::remove(path);
    EXPECT_FALSE(stream.open(path.c_str(), false, 0, nullptr));
}
