/*
 * Checks the pack decoder through both of its interfaces: unpackBuffer, which takes a whole stream
 * at once, and the beginDecode, decodeSome, endDecode sequence, which takes it in pieces. Valid
 * data goes through packStream and back and must come out unchanged. For streams an encoder would
 * not produce, HandBlock describes one block field by field, BitWriter turns the fields into bits,
 * and handStream puts the leading digit and the end magic around them. A finished stream is
 * reported as DecodeOk by unpackBuffer but as DecodeStreamEnd by decodeSome, so the expected
 * result depends on the interface used.
 */
#include "pack/Unpacker.h"

#include "tests/pack/PackTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using packtest::packStream;

struct Unpacked {
    int result = 0;
    Bytes bytes;
};

// Decodes in one call into a buffer of exactly `capacity` usable bytes. The guard byte also keeps
// data() pointing at real storage when capacity is 0, where a null output pointer would be a
// parameter error.
Unpacked unpack(const Bytes& stream, std::uint32_t capacity)
{
    Unpacked out;
    out.bytes.assign(capacity + 1, 0xEE);  // one guard byte the decoder must not touch
    std::uint32_t written = capacity;
    const std::uint8_t none = 0;
    out.result = pack::unpackBuffer(out.bytes.data(), &written, stream.empty() ? &none : stream.data(),
                                    static_cast<std::uint32_t>(stream.size()));
    EXPECT_EQ(out.bytes[capacity], 0xEE);
    // The written count is used only on success; after a failure the full capacity is kept.
    out.bytes.resize(out.result == pack::DecodeOk ? written : capacity);
    return out;
}

// Feeds the stream in pieces of `inStep` bytes and takes output in pieces of
// `outStep` bytes, as a streaming caller would.
Unpacked unpackInPieces(const Bytes& stream, std::uint32_t inStep, std::uint32_t outStep)
{
    Unpacked out;
    pack::DecodeStream decoder;
    EXPECT_EQ(pack::beginDecode(&decoder), pack::DecodeOk);
    std::size_t fed = 0;
    Bytes piece(outStep);
    for (;;) {
        // New input is offered only when the last piece is used up, since nextIn and availIn still
        // describe whatever the decoder left over.
        if (decoder.availIn == 0 && fed < stream.size()) {
            const std::size_t step = std::min<std::size_t>(inStep, stream.size() - fed);
            decoder.nextIn = stream.data() + fed;
            decoder.availIn = static_cast<std::uint32_t>(step);
            fed += step;
        }
        decoder.nextOut = piece.data();
        decoder.availOut = outStep;
        const std::uint32_t inBefore = decoder.availIn;
        out.result = pack::decodeSome(&decoder);
        // Output is collected before the result is looked at, because the call that returns
        // DecodeStreamEnd may also have delivered the last bytes.
        out.bytes.insert(out.bytes.end(), piece.begin(), piece.begin() + (outStep - decoder.availOut));
        if (out.result != pack::DecodeOk) break;
        // A call that neither took input nor gave output cannot progress without more input. With
        // everything fed, the loop ends there with DecodeOk, so a cut stream does not spin forever
        // and can be told from a finished one.
        const bool stuck = decoder.availOut == outStep && decoder.availIn == inBefore;
        if (stuck && fed == stream.size()) break;
    }
    pack::endDecode(&decoder);
    return out;
}

// Writes a stream bit by bit, most significant bit first.
class BitWriter {
public:
    // Appends the low n bits of value, highest first. On an empty writer put(1, 2) sends 0 and
    // then 1, which gives the byte 0x40; unused low bits of the last byte stay zero.
    BitWriter& put(std::uint64_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            if (fill_ == 0) bytes_.push_back(0);
            bytes_.back() |= static_cast<std::uint8_t>((value >> i & 1) << (7 - fill_));
            fill_ = (fill_ + 1) % 8;
        }
        return *this;
    }
    BitWriter& bits(const char* pattern)
    {
        for (; *pattern; ++pattern) put(*pattern == '1', 1);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }

private:
    Bytes bytes_;
    // Bits already used in the last byte, 0 to 7; 0 means the next bit opens a new byte.
    int fill_ = 0;
};

constexpr std::uint64_t kBlockMagic = 0x314159265359;
constexpr std::uint64_t kEndMagic = 0x177245385090;

// A hand-made block over the bytes 'a' and 'b', every code two bits long
// (RUNA 00, RUNB 01, first MTF index 10, end of block 11). As given it
// holds the sorted block "ba" with origPtr 0, which decodes to "ab".
struct HandBlock {
    std::uint64_t magic = kBlockMagic;
    std::uint32_t origPtr = 0;
    // The highest bit stands for the lowest group: 0x0200 is bit 9, so group 15 - 9 = 6. In
    // usedBytes, 0x6000 sets bits 14 and 13, which are places 1 and 2 of that group, 0x61 and
    // 0x62.
    std::uint32_t usedGroups = 0x0200;  // bytes 0x60..0x6f
    std::uint32_t usedBytes = 0x6000;   // 'a' and 'b'
    std::uint32_t groupCount = 2;
    std::uint32_t selectorCount = 1;
    // Selectors are move-to-front indexes in unary, ended by a zero: "0" picks the table at the
    // front, "110" would be index 2.
    std::string selectorBits = "0";
    // After the five-bit start length, a lone 0 accepts the current length for a symbol, while 10
    // first raises it by one and 11 lowers it by one.
    std::string tableBits = "00010"
                            "0000";  // start length 2, then four symbols of that length
    // The move-to-front list starts as a, b. Index 1 gives b and moves it to the front, then index
    // 1 gives a, so the sorted block is "ba"; 11 ends it.
    std::string symbolBits = "10"
                             "10"
                             "11";

    void write(BitWriter& out) const
    {
        out.put(magic, 48).put(origPtr, 24).put(usedGroups, 16);
        // A group's byte map is present only if its bit is set, so with no groups this field must
        // vanish or all later fields would shift.
        if (usedGroups) out.put(usedBytes, 16);
        out.put(groupCount, 3).put(selectorCount, 15).bits(selectorBits.c_str());
        // Every table is the same. The count is held between 2 and 6 so that the cases with 1 or 7
        // tables are still followed by plausible table bits.
        for (std::uint32_t t = 0; t < std::max<std::uint32_t>(groupCount, 2) && t < 6; ++t) out.bits(tableBits.c_str());
        out.bits(symbolBits.c_str());
    }
};

// Fields follow each other without byte alignment, and only the very end is padded to a whole
// byte.
Bytes handStream(const std::vector<HandBlock>& blocks, char digit = '1', std::uint64_t endMagic = kEndMagic)
{
    BitWriter out;
    out.put(static_cast<std::uint8_t>(digit), 8);
    for (const auto& block : blocks) block.write(out);
    out.put(endMagic, 48);
    return out.bytes();
}

Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

TEST(Unpacker, RoundTripsOverSizesAndKindsOfData)
{
    using Generator = std::function<Bytes(std::size_t, std::uint32_t)>;
    const std::vector<std::pair<const char*, Generator>> kinds = {
        {"random", packtest::randomBytes}, {"text", packtest::textBytes}, {"runs", packtest::runBytes}};
    for (const auto& [kind, generate] : kinds) {
        // Sizes 3, 4 and 5 lie around the four equal bytes after which the format expects a run
        // count.
        for (std::size_t size : {0, 1, 2, 3, 4, 5, 255, 4096, 70000}) {
            const Bytes data = generate(size, static_cast<std::uint32_t>(size));
            const Unpacked out = unpack(packStream(data, 9), static_cast<std::uint32_t>(size));
            EXPECT_EQ(out.result, pack::DecodeOk) << kind << " " << size;
            EXPECT_TRUE(out.bytes == data) << kind << " " << size;
        }
    }
}

TEST(Unpacker, RoundTripsSeveralBlocksAtEveryBlockSize)
{
    for (int digit = 1; digit <= 9; ++digit) {
        // Text compresses well, so the encoder fills whole blocks: a block and a bit here.
        const Bytes data = packtest::textBytes(static_cast<std::size_t>(digit) * 115000, digit);
        const Unpacked out = unpack(packStream(data, digit), static_cast<std::uint32_t>(data.size()));
        EXPECT_EQ(out.result, pack::DecodeOk) << digit;
        EXPECT_TRUE(out.bytes == data) << digit;
    }
    const Bytes runs = packtest::runBytes(400000, 7);
    EXPECT_TRUE(unpack(packStream(runs, 1), 400000).bytes == runs);
    // Noise barely shrinks in the run-length step, so 250000 bytes at digit 1 need more than two
    // blocks of 100000.
    const Bytes noise = packtest::randomBytes(250000, 8);
    EXPECT_TRUE(unpack(packStream(noise, 1), 250000).bytes == noise);
}

// Runs of one to six bytes over a two-byte alphabet: fourth equal bytes, and
// the run counts after them, fall at every place within the eight-byte pieces
// the output is written in and across them, in several blocks.
TEST(Unpacker, ShortRunsAtEveryPlaceRoundTrip)
{
    std::mt19937 rng(11);
    Bytes data;
    while (data.size() < 300000) data.insert(data.end(), 1 + rng() % 6, static_cast<std::uint8_t>('a' + rng() % 2));
    const Bytes stream = packStream(data, 1);
    const Unpacked whole = unpack(stream, static_cast<std::uint32_t>(data.size()));
    EXPECT_EQ(whole.result, pack::DecodeOk);
    EXPECT_TRUE(whole.bytes == data);
    // One step below, one equal to and one above the eight-byte pieces, so calls also end in the
    // middle of a piece or a run.
    for (const std::uint32_t outStep : {5u, 8u, 13u}) {
        const Unpacked pieces = unpackInPieces(stream, 4096, outStep);
        EXPECT_EQ(pieces.result, pack::DecodeStreamEnd) << outStep;
        EXPECT_TRUE(pieces.bytes == data) << outStep;
    }
}

// Blocks whose text repeats (a long run of one byte, a short pattern over and
// over) link their positions in several short cycles rather than one; the
// walk still has to give the whole block.
TEST(Unpacker, RepeatingBlocksRoundTrip)
{
    auto repeated = [](Bytes pattern, std::size_t size) {
        Bytes data(size);
        for (std::size_t i = 0; i < size; ++i) data[i] = pattern[i % pattern.size()];
        return data;
    };
    // At digit 9 the "abc" data fits one block of 100000 copies, so following the links from any
    // row comes back to it after three steps.
    const std::vector<std::pair<const char*, Bytes>> cases = {{"zeros", Bytes(350000, 0)},
                                                              {"abc", repeated(toBytes("abc"), 300000)},
                                                              {"pattern", repeated({0x91, 0x07, 0xE3}, 300000)}};
    for (const auto& [name, data] : cases) {
        // These are the numbers 1 and 9, not the characters; the messages print them through int
        // for that reason.
        for (const char digit : {1, 9}) {
            const Unpacked out = unpack(packStream(data, digit), static_cast<std::uint32_t>(data.size()));
            EXPECT_EQ(out.result, pack::DecodeOk) << name << " " << int{digit};
            EXPECT_TRUE(out.bytes == data) << name << " " << int{digit};
        }
    }
}

TEST(Unpacker, ResumesAcrossAnySplitOfInputAndOutput)
{
    Bytes data = packtest::textBytes(150000, 3);
    const Bytes runs = packtest::runBytes(100000, 4);
    data.insert(data.end(), runs.begin(), runs.end());
    const Bytes stream = packStream(data, 1);
    // Steps of one byte make the decoder stop and resume inside multi-byte fields. Only the first
    // pair needs its type written, as the list's element type is deduced from it.
    for (auto [inStep, outStep] : {std::pair{1u, 1u}, {1u, 4096u}, {3u, 7u}, {8u, 259u}, {9u, 1u}, {4096u, 3u}}) {
        const Unpacked out = unpackInPieces(stream, inStep, outStep);
        EXPECT_EQ(out.result, pack::DecodeStreamEnd) << inStep << "/" << outStep;
        EXPECT_TRUE(out.bytes == data) << inStep << "/" << outStep;
    }
}

TEST(Unpacker, HandMadeBlocksDecode)
{
    const Unpacked one = unpack(handStream({HandBlock{}}), 10);
    EXPECT_EQ(one.result, pack::DecodeOk);
    EXPECT_EQ(one.bytes, toBytes("ab"));

    HandBlock reversed;  // the sorted block "ba" read from row 1 gives "ba"
    reversed.origPtr = 1;
    // A default block is 147 bits long, so after the 8-bit digit the second block starts at bit
    // 155, three bits into a byte. This checks that blocks are found without alignment.
    const Unpacked two = unpack(handStream({HandBlock{}, reversed}), 10);
    EXPECT_EQ(two.result, pack::DecodeOk);
    EXPECT_EQ(two.bytes, toBytes("abba"));
}

TEST(Unpacker, EmptyStreamIsSuccess)
{
    const Bytes bare = {'9', 0x17, 0x72, 0x45, 0x38, 0x50, 0x90};
    EXPECT_EQ(unpack(bare, 0).result, pack::DecodeOk);
    EXPECT_EQ(unpack(bare, 16).bytes.size(), 0u);
    EXPECT_EQ(packStream({}, 9), bare);
}

TEST(Unpacker, StreamStartMustBeABlockSizeDigit)
{
    Bytes stockFile;
    std::string error;
    ASSERT_TRUE(tools::compressBzip2(toBytes("hello"), 9, stockFile, error));
    // A bzip2 file opens with the letters "BZh", so its first byte is not a digit. The next two
    // cases take the characters just below '1' and just above '9'.
    EXPECT_EQ(unpack(stockFile, 100).result, pack::DecodeBadStart);
    EXPECT_EQ(unpack(handStream({HandBlock{}}, '0'), 100).result, pack::DecodeBadStart);
    EXPECT_EQ(unpack({':'}, 100).result, pack::DecodeBadStart);
}

TEST(Unpacker, CapacityDecidesBetweenSuccessAndOutputFull)
{
    const Bytes data = packtest::textBytes(5000, 1);
    const Bytes stream = packStream(data, 1);
    EXPECT_EQ(unpack(stream, 5000).result, pack::DecodeOk);
    // One byte short must be reported as a full output rather than as success with the tail
    // missing.
    EXPECT_EQ(unpack(stream, 4999).result, pack::DecodeOutputFull);
    EXPECT_EQ(unpack(stream, 0).result, pack::DecodeOutputFull);
    // Data ending on four equal bytes, whose run count (zero) writes nothing:
    // the exact size still suffices, in a stream's first block and a later one.
    for (const std::size_t textSize : {5000u, 250000u}) {
        Bytes runEnd = packtest::textBytes(textSize, 2);
        runEnd.insert(runEnd.end(), 4, 'x');
        const Bytes runStream = packStream(runEnd, 1);
        const auto size = static_cast<std::uint32_t>(runEnd.size());
        EXPECT_EQ(unpack(runStream, size).result, pack::DecodeOk) << textSize;
        EXPECT_EQ(unpack(runStream, size - 1).result, pack::DecodeOutputFull) << textSize;
    }
}

TEST(Unpacker, EveryTruncationIsUnexpectedEndOrOutputFull)
{
    const Bytes data = packtest::textBytes(3000, 2);
    const Bytes stream = packStream(data, 1);
    for (std::size_t cut = 0; cut < stream.size(); ++cut) {
        const Bytes head(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut));
        // The capacity is one more than the 3000 bytes of data, so the output never fills and the
        // missing input is the only possible cause.
        ASSERT_EQ(unpack(head, 3001).result, pack::DecodeUnexpectedEnd) << cut;
    }
    // Cut inside the end magic, with the output already full.
    const Bytes head(stream.begin(), stream.end() - 2);
    EXPECT_EQ(unpack(head, 3000).result, pack::DecodeOutputFull);
}

TEST(Unpacker, BytesAfterTheEndMagicAreLeftUnread)
{
    Bytes stream = handStream({HandBlock{}});
    // 8 + 147 + 48 = 203 bits, which take 26 bytes with five bits of padding.
    const std::size_t length = stream.size();
    stream.insert(stream.end(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    for (std::uint32_t step : {1u, 3u, 1000u}) {
        pack::DecodeStream decoder;
        ASSERT_EQ(pack::beginDecode(&decoder), pack::DecodeOk);
        std::uint8_t out[8];
        decoder.nextOut = out;
        decoder.availOut = sizeof out;
        std::size_t fed = 0;
        int result = pack::DecodeOk;
        while (result == pack::DecodeOk) {
            decoder.nextIn = stream.data() + fed;
            decoder.availIn = static_cast<std::uint32_t>(std::min<std::size_t>(step, stream.size() - fed));
            // The whole piece is counted as fed before the call, so this loop relies on decodeSome
            // using up its input whenever it returns DecodeOk. The output has room to spare and
            // cannot hold it back.
            fed += decoder.availIn;
            result = pack::decodeSome(&decoder);
        }
        EXPECT_EQ(result, pack::DecodeStreamEnd);
        // With a step of 1000 all the extra bytes are on offer in the first call, and the count
        // must still stop at the stream's own end.
        EXPECT_EQ(decoder.totalIn, length) << step;
        EXPECT_EQ(decoder.totalOut, 2u);
        EXPECT_EQ(pack::decodeSome(&decoder), pack::DecodeSequenceError);
        EXPECT_EQ(pack::endDecode(&decoder), pack::DecodeOk);
    }
}

TEST(Unpacker, NullParametersAreRejected)
{
    std::uint8_t buffer[4] = {'1', 0, 0, 0};
    std::uint32_t capacity = 4;
    // Each call has one null argument and is otherwise well formed, so the null alone must cause
    // the error.
    EXPECT_EQ(pack::unpackBuffer(nullptr, &capacity, buffer, 4), pack::DecodeParamError);
    EXPECT_EQ(pack::unpackBuffer(buffer, nullptr, buffer, 4), pack::DecodeParamError);
    EXPECT_EQ(pack::unpackBuffer(buffer, &capacity, nullptr, 4), pack::DecodeParamError);
    EXPECT_EQ(pack::beginDecode(nullptr), pack::DecodeParamError);
    EXPECT_EQ(pack::decodeSome(nullptr), pack::DecodeParamError);
    EXPECT_EQ(pack::endDecode(nullptr), pack::DecodeParamError);
    pack::DecodeStream notStarted;
    EXPECT_EQ(pack::decodeSome(&notStarted), pack::DecodeParamError);
    EXPECT_EQ(pack::endDecode(&notStarted), pack::DecodeParamError);
}

// An allocator that fails from its n-th call on.
struct FailingAllocator {
    int callsLeft = 0;
    static void* allocate(void* context, std::size_t count, std::size_t size)
    {
        auto* self = static_cast<FailingAllocator*>(context);
        // With callsLeft at 1 the first call sees 1 and succeeds, the second sees 0 and fails; the
        // counter then goes negative and later calls fail too.
        return self->callsLeft-- > 0 ? std::calloc(count, size) : nullptr;
    }
    static void release(void*, void* address) { std::free(address); }
};

TEST(Unpacker, AllocationFailuresAreMemoryErrors)
{
    const Bytes stream = handStream({HandBlock{}});
    for (int succeeding : {0, 1}) {
        FailingAllocator allocator{succeeding};
        pack::DecodeStream decoder;
        // The hooks have to be in place before beginDecode, which already allocates through them.
        decoder.allocate = FailingAllocator::allocate;
        decoder.release = FailingAllocator::release;
        decoder.context = &allocator;
        const int begun = pack::beginDecode(&decoder);
        if (succeeding == 0) {
            EXPECT_EQ(begun, pack::DecodeMemoryError);
            // The failed beginDecode is the end of this case: no decoding is tried and endDecode
            // is not called.
            continue;
        }
        ASSERT_EQ(begun, pack::DecodeOk);
        std::uint8_t out[4];
        decoder.nextIn = stream.data();
        decoder.availIn = static_cast<std::uint32_t>(stream.size());
        decoder.nextOut = out;
        decoder.availOut = sizeof out;
        EXPECT_EQ(pack::decodeSome(&decoder), pack::DecodeMemoryError);  // the block array
        EXPECT_EQ(pack::endDecode(&decoder), pack::DecodeOk);
    }
}

// Each case breaks one rule of the block format in the hand-made block.
TEST(Unpacker, DamagedBlocksAreDataErrors)
{
    struct Case {
        const char* what;
        std::function<void(HandBlock&)> damage;
    };
    const std::string selectors51(51 * 2, '1');
    // The default digit '1' limits blocks to 100000 bytes. A run of 17 RUNA symbols stands for
    // 2^17 - 1 = 131071 bytes, which is too long, while 16 would give 65535 and fit.
    const std::vector<Case> cases = {
        {"header byte neither magic", [](HandBlock& b) { b.magic = 0x324159265359; }},
        {"block magic's last byte", [](HandBlock& b) { b.magic = 0x31415926535a; }},
        {"origPtr beyond any block", [](HandBlock& b) { b.origPtr = 100011; }},
        {"origPtr not below the block length", [](HandBlock& b) { b.origPtr = 2; }},
        {"no byte used", [](HandBlock& b) { b.usedGroups = 0; }},
        {"one table", [](HandBlock& b) { b.groupCount = 1; }},
        {"seven tables", [](HandBlock& b) { b.groupCount = 7; }},
        {"no selectors", [](HandBlock& b) { b.selectorCount = 0; }},
        {"more selectors than a block can use", [](HandBlock& b) { b.selectorCount = 18003; }},
        {"selector names a third table", [](HandBlock& b) { b.selectorBits = "110"; }},
        {"start length 0",
         [](HandBlock& b) {
             b.tableBits = "00000"
                           "0000";
         }},
        {"start length 21",
         [](HandBlock& b) {
             b.tableBits = "10101"
                           "0000";
         }},
        {"length stepped to 21",
         [](HandBlock& b) {
             // Starts at 20, the longest length allowed, and the first symbol's 10 steps it to 21.
             b.tableBits = "10100"
                           "100"
                           "000";
         }},
        {"length stepped to 0",
         [](HandBlock& b) {
             // Starts at 1, and the first symbol's 11 steps it down to 0.
             b.tableBits = "00001"
                           "110"
                           "000";
         }},
        {"code longer than 20 bits",
         [](HandBlock& b) {
             b.tableBits = "00011"
                           "0000";  // four codes of three bits leave 1xx unused
             b.symbolBits = std::string(40, '1');
         }},
        {"selectors run out", [&](HandBlock& b) { b.symbolBits = std::string(51 * 2, '0') + "11"; }},
        {"run longer than the block", [](HandBlock& b) { b.symbolBits = std::string(17 * 2, '0') + "11"; }},
        {"more bytes than the block",
         [](HandBlock& b) {
             // A selector covers 50 symbols, so 2001 of them serve 100050, enough for the 100002
             // sent here. The block limit is then what breaks, not the selector count.
             b.selectorCount = 2001;
             b.selectorBits = std::string(2001, '0');
             b.symbolBits.clear();
             for (int i = 0; i < 100001; ++i) b.symbolBits += "10";
             b.symbolBits += "11";
         }},
    };
    for (const auto& c : cases) {
        HandBlock block;
        c.damage(block);
        // The capacity exceeds what any of these blocks could hold, so a full output cannot hide
        // the data error.
        EXPECT_EQ(unpack(handStream({block}), 200000).result, pack::DecodeDataError) << c.what;
    }
    EXPECT_EQ(unpack(handStream({HandBlock{}}, '1', 0x177245385091), 10).result, pack::DecodeDataError) << "end magic";
}

TEST(Unpacker, ErrorsStayAndDecodingAfterTheEndIsASequenceError)
{
    HandBlock bad;
    bad.usedGroups = 0;
    const Bytes stream = handStream({bad});
    pack::DecodeStream decoder;
    ASSERT_EQ(pack::beginDecode(&decoder), pack::DecodeOk);
    std::uint8_t out[4];
    decoder.nextIn = stream.data();
    decoder.availIn = static_cast<std::uint32_t>(stream.size());
    decoder.nextOut = out;
    decoder.availOut = sizeof out;
    EXPECT_EQ(pack::decodeSome(&decoder), pack::DecodeDataError);
    // The second call gets no fresh input and must repeat the first error instead of carrying on
    // from the bad block.
    EXPECT_EQ(pack::decodeSome(&decoder), pack::DecodeDataError);
    pack::endDecode(&decoder);
}

}  // namespace
