#include "pack/Unpacker.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>

namespace pack {

namespace {

constexpr int kMinGroups = 2;
constexpr int kMaxGroups = 6;
constexpr int kMaxAlphabet = 258;
constexpr std::uint32_t kMaxSelectors = 2 + 900000 / 50;
constexpr int kMaxCodeLength = 20;
constexpr int kGroupSize = 50;
constexpr int kFastBits = 10;
constexpr std::uint32_t kBlockUnit = 100000;
constexpr std::uint32_t kSampleShift = 8;  // every 256th position starts a segment of the walk
constexpr std::uint32_t kLongestSegment = 512;
constexpr std::uint32_t kSampleMask = (1u << kSampleShift) - 1;
constexpr std::uint32_t kLinkMask = 0x7fffffffu;  // a block word without its segment-end flag
constexpr std::uint32_t kSegmentEnd = 0x80000000u;
constexpr int kLanes = 24;  // segments walked at once
constexpr std::array<std::uint8_t, 6> kBlockMagic{0x31, 0x41, 0x59, 0x26, 0x53, 0x59};
constexpr std::array<std::uint8_t, 6> kEndMagic{0x17, 0x72, 0x45, 0x38, 0x50, 0x90};

// Outcomes of the block decoder that never leave this file.
constexpr int kNeedInput = 1;
constexpr int kBlockReady = 2;
constexpr int kHeaderDone = 3;
constexpr int kEndOfBlock = 5;
constexpr int kNearInputEnd = 6;

enum class Phase : std::uint8_t {
    Digit,
    MagicFirst,
    MagicRest,
    OrigPtr,
    UsedGroups,
    UsedBytes,
    GroupCount,
    SelectorCount,
    Selectors,
    LengthStart,
    LengthBits,
    Symbols,
    Output,
    Idle,
    Failed,
};

// Up to eight bytes from `bytes`, the first lowest.
std::uint64_t loadLittleEndian(const std::uint8_t* bytes, std::size_t count)
{
    std::uint64_t value = 0;
    std::memcpy(&value, bytes, count);
    if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value) >> (64 - 8 * count);
    return value;
}

std::uint64_t loadBigEndian64(const std::uint8_t* bytes)
{
    std::uint64_t value;
    std::memcpy(&value, bytes, sizeof value);
    if constexpr (std::endian::native == std::endian::little) value = __builtin_bswap64(value);
    return value;
}

// The block array (up to 3.6 MB) is read at random: held in huge pages
// where the system offers them on request, the walk misses the TLB far less
// often and the array is faulted in a few large pages instead of hundreds of
// small ones.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

void* heapAllocate(void*, std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size) return nullptr;
    const std::size_t bytes = count * size;
#ifdef MADV_HUGEPAGE
    if (bytes >= kHugePage) {
        const std::size_t whole = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* address = std::aligned_alloc(kHugePage, whole);
        if (address) madvise(address, whole, MADV_HUGEPAGE);
        return address;
    }
#endif
    return std::malloc(bytes);
}

void heapRelease(void*, void* address) { std::free(address); }

// Bit i set when byte i of `eight` (the first lowest) equals the byte before
// it; the byte before the first is `last`, or none when `last` is negative.
unsigned equalNeighbours(std::uint64_t eight, int last)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    const std::uint64_t before = eight << 8 | static_cast<std::uint8_t>(last < 0 ? ~eight : std::uint64_t(last));
    const std::uint64_t differ = eight ^ before;
    // The top bit of each byte set exactly where `differ` has a zero byte.
    const std::uint64_t zero = ~(((differ & kLow7) + kLow7) | differ | kLow7);
    // Gathers the eight top bits into the result's bits 0 to 7.
    return static_cast<unsigned>(((zero >> 7) * 0x0102040810204080ull) >> 56);
}

// The index of the first of the eight bytes that is the fourth of a run,
// given the run of `same` equal bytes that ends just before them (0 to 3);
// 8 when there is none.
int fourthOfRun(unsigned equal, int same)
{
    const unsigned links = equal << 2 | (same >= 2 ? 2u : 0u) | (same >= 3 ? 1u : 0u);
    const unsigned fourths = links & links >> 1 & links >> 2;
    return fourths == 0 ? 8 : std::countr_zero(fourths);
}

// The length of the run that the eight bytes end with, when none of them
// ended a run.
int runAtEnd(unsigned equal) { return (equal & 0x80u) == 0 ? 1 : (equal & 0x40u) == 0 ? 2 : 3; }

// Canonical Huffman table of one coding group: codes are assigned in order of
// length, then of symbol. `fast` resolves every code of at most kFastBits
// bits from the next kFastBits bits (length << 9 | symbol; 0 when the code is
// longer); longer codes are found by walking `limit` one bit at a time.
struct HuffmanTable {
    std::array<std::int32_t, kMaxCodeLength + 1> limit{};  // largest code of each length
    std::array<std::int32_t, kMaxCodeLength + 1> base{};   // code - base = index into perm
    std::array<std::uint16_t, kMaxAlphabet> perm{};
    std::array<std::uint16_t, 1 << kFastBits> fast{};
    int minLength = 1;
    int codeCount = 0;

    void build(const std::uint8_t* lengths, int alphabetSize);
    // Decodes a code longer than the fast table from the top `filled` bits of
    // `bits`. Returns 0, kNeedInput, or DecodeDataError for a code longer than
    // the longest allowed length.
    int decodeLong(std::uint64_t bits, int filled, int& length, int& symbol) const;
};

void HuffmanTable::build(const std::uint8_t* lengths, int alphabetSize)
{
    std::array<int, kMaxCodeLength + 1> count{};
    for (int s = 0; s < alphabetSize; ++s) ++count[lengths[s]];
    minLength = 1;
    while (count[minLength] == 0) ++minLength;

    codeCount = 0;
    for (int length = minLength; length <= kMaxCodeLength; ++length)
        for (int s = 0; s < alphabetSize; ++s)
            if (lengths[s] == length) perm[codeCount++] = static_cast<std::uint16_t>(s);

    std::int32_t code = 0;
    std::int32_t shorter = 0;
    for (int length = 1; length <= kMaxCodeLength; ++length) {
        limit[length] = code + count[length] - 1;
        base[length] = code - shorter;
        shorter += count[length];
        code = (code + count[length]) << 1;
    }

    fast.fill(0);
    for (int length = minLength; length <= kFastBits; ++length) {
        const std::int32_t first = limit[length] - count[length] + 1;
        const std::int32_t last = std::min(limit[length], (1 << length) - 1);
        const int spread = kFastBits - length;
        for (std::int32_t c = first; c <= last; ++c) {
            const auto entry = static_cast<std::uint16_t>(length << 9 | perm[c - base[length]]);
            std::fill(fast.begin() + (c << spread), fast.begin() + ((c + 1) << spread), entry);
        }
    }
}

int HuffmanTable::decodeLong(std::uint64_t bits, int filled, int& length, int& symbol) const
{
    for (int n = std::max(minLength, kFastBits + 1); n <= kMaxCodeLength; ++n) {
        if (n > filled) return kNeedInput;
        const auto code = static_cast<std::int32_t>(bits >> (64 - n));
        if (code > limit[n]) continue;
        const std::int32_t index = code - base[n];
        if (index < 0 || index >= codeCount) return DecodeDataError;
        length = n;
        symbol = perm[index];
        return 0;
    }
    return DecodeDataError;
}

// A stretch of the walk from one segment start up to the next: the segment
// that follows it and its length.
struct Segment {
    std::uint32_t next;
    std::uint32_t length;
};

template <typename T>
struct Release {
    DecodeRelease release = nullptr;
    void* context = nullptr;
    void operator()(T* memory) const { release(context, memory); }
};

template <typename T>
using Owned = std::unique_ptr<T[], Release<T>>;

}  // namespace

// The decoder's own state: where the state machine stands, the bit buffer,
// the tables of the current block and the block arrays. `block` holds one
// word per position: its byte in the low 8 bits, the index of the next
// position above and, in the top bit, whether that next position starts a
// segment (see walkSegments). `plain` receives the block's bytes in walk
// order, before the first run-length stage is undone.
struct DecoderState {
    DecoderState(DecodeAllocate allocateFn, DecodeRelease releaseFn, void* allocContext)
        : allocate(allocateFn), block(nullptr, {releaseFn, allocContext}), plain(nullptr, {releaseFn, allocContext}),
          segments(nullptr, {releaseFn, allocContext}), staged(nullptr, {releaseFn, allocContext}),
          context(allocContext)
    {
    }

    int run(DecodeStream& io);

private:
    bool need(DecodeStream& io, int n);
    std::uint32_t take(int n);
    std::uint32_t peekTopBit() const { return static_cast<std::uint32_t>(bits >> 63); }
    void dropUnreadBits();
    void returnUnreadBytes(DecodeStream& io, const std::uint8_t* callStart);

    int decodeBlock(DecodeStream& io);
    int readHeader(DecodeStream& io);
    int readUsedBytes(DecodeStream& io);
    int readSelectors(DecodeStream& io);
    int readCodeLengths(DecodeStream& io);
    void startSymbols();
    template <bool kNearEnd>
    int decodeSymbols(DecodeStream& io);
    bool allocateBlock();
    int finishBlock();
    std::uint32_t segmentAt(std::uint32_t position) const;
    std::uint32_t segmentCapacity() const { return (blockMax >> kSampleShift) + 2 + blockMax / kLongestSegment; }
    void walkSegments();
    std::uint32_t placeSegments();
    bool emitBlock(DecodeStream& io);

    DecodeAllocate allocate;
    Owned<std::uint32_t> block;
    Owned<std::uint8_t> plain;
    Owned<Segment> segments;
    Owned<std::uint8_t> staged;  // kLongestSegment bytes for each segment
    void* context;

    Phase phase = Phase::Digit;
    int failure = 0;
    std::uint64_t bits = 0;  // unread bits at the top, `bitCount` of them
    int bitCount = 0;
    std::uint32_t blockMax = 0;

    // Block header.
    bool atEndMagic = false;
    int magicIndex = 0;
    std::uint32_t origPtr = 0;
    std::uint32_t usedGroups = 0;
    int groupIndex = 0;
    int usedCount = 0;
    int alphabetSize = 0;
    int groupCount = 0;
    std::uint32_t selectorCount = 0;
    std::uint32_t selectorIndex = 0;
    int unary = 0;
    int tableIndex = 0;
    int symbolIndex = 0;
    int currentLength = 0;
    std::array<std::uint8_t, 256> mtf{};  // byte values, front first
    std::array<std::uint8_t, kMaxSelectors> selectors{};
    std::array<std::array<std::uint8_t, kMaxAlphabet>, kMaxGroups> lengths{};
    std::array<HuffmanTable, kMaxGroups> tables{};

    // Block body.
    std::uint32_t nblock = 0;
    int groupNo = -1;
    int groupLeft = 0;
    std::uint32_t runLength = 0;
    std::uint32_t runWeight = 1;
    std::array<std::uint32_t, 256> counts{};

    // Output of the current block.
    std::uint32_t position = 0;     // where the walk starts
    std::uint32_t sampleCount = 0;  // segments starting at every 256th position
    std::uint32_t segmentCount = 0;
    std::uint32_t used = 0;   // bytes of `plain` taken into `chunk`
    std::uint64_t chunk = 0;  // bytes of the walk not yet written, the next lowest
    int chunkLeft = 0;
    bool countNext = false;  // the next byte of the walk is a run's count
    std::uint32_t runLeft = 0;
    std::uint8_t runByte = 0;
    int lastByte = -1;
    int sameCount = 0;
};

void DecoderStateRelease::operator()(DecoderState* state) const
{
    state->~DecoderState();
    release(context, state);
}

bool DecoderState::need(DecodeStream& io, int n)
{
    while (bitCount < n) {
        if (io.availIn == 0) return false;
        bits |= static_cast<std::uint64_t>(*io.nextIn++) << (56 - bitCount);
        bitCount += 8;
        --io.availIn;
        ++io.totalIn;
    }
    return true;
}

std::uint32_t DecoderState::take(int n)
{
    const auto value = static_cast<std::uint32_t>(bits >> (64 - n));
    bits <<= n;
    bitCount -= n;
    return value;
}

// The symbol loop may hold the first bits of the next, not yet consumed byte
// below the counted bits. They are cleared before returning to the caller,
// who may hand over that byte in a different buffer.
void DecoderState::dropUnreadBits()
{
    if (bitCount < 64) bits &= ~(~std::uint64_t{0} >> bitCount);
}

// After the end magic, whole bytes still buffered are given back to the
// caller, so the stream appears consumed up to the byte holding its last bit.
void DecoderState::returnUnreadBytes(DecodeStream& io, const std::uint8_t* callStart)
{
    const auto fromThisCall = static_cast<std::uint32_t>(io.nextIn - callStart);
    const std::uint32_t bytes = std::min(static_cast<std::uint32_t>(bitCount / 8), fromThisCall);
    io.nextIn -= bytes;
    io.availIn += bytes;
    io.totalIn -= bytes;
    bitCount -= static_cast<int>(bytes * 8);
    dropUnreadBits();
}

int DecoderState::run(DecodeStream& io)
{
    if (phase == Phase::Idle) return DecodeSequenceError;
    if (phase == Phase::Failed) return failure;
    const std::uint8_t* callStart = io.nextIn;
    for (;;) {
        if (phase == Phase::Output) {
            if (!emitBlock(io)) {
                dropUnreadBits();
                return DecodeOk;
            }
            phase = Phase::MagicFirst;
        }
        const int result = decodeBlock(io);
        if (result == kBlockReady) continue;
        if (result == kNeedInput) {
            dropUnreadBits();
            return DecodeOk;
        }
        if (result == DecodeStreamEnd) {
            returnUnreadBytes(io, callStart);
            phase = Phase::Idle;
            return DecodeStreamEnd;
        }
        phase = Phase::Failed;
        failure = result;
        return result;
    }
}

int DecoderState::decodeBlock(DecodeStream& io)
{
    if (phase != Phase::Symbols) {
        const int header = readHeader(io);
        if (header != kHeaderDone) return header;
    }
    int result = io.availIn >= 8 ? decodeSymbols<false>(io) : kNearInputEnd;
    if (result == kNearInputEnd) result = decodeSymbols<true>(io);
    if (result == kEndOfBlock) return finishBlock();
    return result;
}

// Everything of a block before its symbols, one field at a time, so that a
// missing byte of input suspends the decoder between fields.
int DecoderState::readHeader(DecodeStream& io)
{
    for (;;) {
        switch (phase) {
        case Phase::Digit: {
            if (!need(io, 8)) return kNeedInput;
            const std::uint32_t digit = take(8);
            if (digit < '1' || digit > '9') return DecodeBadStart;
            blockMax = (digit - '0') * kBlockUnit;
            if (!allocateBlock()) return DecodeMemoryError;
            phase = Phase::MagicFirst;
            break;
        }
        case Phase::MagicFirst: {
            if (!need(io, 8)) return kNeedInput;
            const std::uint32_t first = take(8);
            if (first != kEndMagic[0] && first != kBlockMagic[0]) return DecodeDataError;
            atEndMagic = first == kEndMagic[0];
            magicIndex = 1;
            phase = Phase::MagicRest;
            break;
        }
        case Phase::MagicRest: {
            const auto& magic = atEndMagic ? kEndMagic : kBlockMagic;
            for (; magicIndex < static_cast<int>(magic.size()); ++magicIndex) {
                if (!need(io, 8)) return kNeedInput;
                if (take(8) != magic[magicIndex]) return DecodeDataError;
            }
            if (atEndMagic) return DecodeStreamEnd;
            phase = Phase::OrigPtr;
            break;
        }
        case Phase::OrigPtr:
            if (!need(io, 24)) return kNeedInput;
            origPtr = take(24);
            if (origPtr > 10 + blockMax) return DecodeDataError;
            phase = Phase::UsedGroups;
            break;
        case Phase::UsedGroups:
            if (!need(io, 16)) return kNeedInput;
            usedGroups = take(16);
            groupIndex = 0;
            usedCount = 0;
            phase = Phase::UsedBytes;
            break;
        case Phase::UsedBytes:
            if (const int result = readUsedBytes(io); result != 0) return result;
            phase = Phase::GroupCount;
            break;
        case Phase::GroupCount:
            if (!need(io, 3)) return kNeedInput;
            groupCount = static_cast<int>(take(3));
            if (groupCount < kMinGroups || groupCount > kMaxGroups) return DecodeDataError;
            phase = Phase::SelectorCount;
            break;
        case Phase::SelectorCount:
            if (!need(io, 15)) return kNeedInput;
            selectorCount = take(15);
            if (selectorCount == 0 || selectorCount > kMaxSelectors) return DecodeDataError;
            selectorIndex = 0;
            unary = 0;
            phase = Phase::Selectors;
            break;
        case Phase::Selectors:
            if (const int result = readSelectors(io); result != 0) return result;
            tableIndex = 0;
            phase = Phase::LengthStart;
            break;
        case Phase::LengthStart:
            if (!need(io, 5)) return kNeedInput;
            currentLength = static_cast<int>(take(5));
            symbolIndex = 0;
            phase = Phase::LengthBits;
            break;
        case Phase::LengthBits:
            if (const int result = readCodeLengths(io); result != 0) return result;
            if (++tableIndex < groupCount) {
                phase = Phase::LengthStart;
                break;
            }
            startSymbols();
            return kHeaderDone;
        default: return DecodeSequenceError;
        }
    }
}

int DecoderState::readUsedBytes(DecodeStream& io)
{
    for (; groupIndex < 16; ++groupIndex) {
        if ((usedGroups & (0x8000u >> groupIndex)) == 0) continue;
        if (!need(io, 16)) return kNeedInput;
        const std::uint32_t used16 = take(16);
        for (int j = 0; j < 16; ++j)
            if (used16 & (0x8000u >> j)) mtf[usedCount++] = static_cast<std::uint8_t>(groupIndex * 16 + j);
    }
    if (usedCount == 0) return DecodeDataError;
    alphabetSize = usedCount + 2;
    return 0;
}

int DecoderState::readSelectors(DecodeStream& io)
{
    while (selectorIndex < selectorCount) {
        if (!need(io, 1)) return kNeedInput;
        if (take(1)) {
            if (++unary >= groupCount) return DecodeDataError;
            continue;
        }
        selectors[selectorIndex++] = static_cast<std::uint8_t>(unary);
        unary = 0;
    }
    // Undo the move-to-front coding of the table numbers.
    std::array<std::uint8_t, kMaxGroups> order{};
    for (int i = 0; i < groupCount; ++i) order[i] = static_cast<std::uint8_t>(i);
    for (std::uint32_t i = 0; i < selectorCount; ++i) {
        const int index = selectors[i];
        const std::uint8_t table = order[index];
        std::copy_backward(order.begin(), order.begin() + index, order.begin() + index + 1);
        order[0] = table;
        selectors[i] = table;
    }
    return 0;
}

// Each length starts from the previous one: "10" adds one, "11" takes one
// away, "0" ends the symbol. The running length must stay within 1 to 20.
int DecoderState::readCodeLengths(DecodeStream& io)
{
    while (symbolIndex < alphabetSize) {
        if (currentLength < 1 || currentLength > kMaxCodeLength) return DecodeDataError;
        if (!need(io, 1)) return kNeedInput;
        if (peekTopBit() == 0) {
            take(1);
            lengths[tableIndex][symbolIndex++] = static_cast<std::uint8_t>(currentLength);
            continue;
        }
        if (!need(io, 2)) return kNeedInput;
        currentLength += take(2) == 2 ? 1 : -1;
    }
    return 0;
}

void DecoderState::startSymbols()
{
    for (int t = 0; t < groupCount; ++t) tables[t].build(lengths[t].data(), alphabetSize);
    nblock = 0;
    groupNo = -1;
    groupLeft = 0;
    runLength = 0;
    runWeight = 1;
    counts.fill(0);
    phase = Phase::Symbols;
}

// The symbols of a block: runs of the front byte (RUNA/RUNB digits of a
// bijective base-2 count) and move-to-front indices, written into the block
// array. kNearEnd is the careful variant for the last few bytes of input,
// which checks that every code is wholly buffered before taking it.
template <bool kNearEnd>
int DecoderState::decodeSymbols(DecodeStream& io)
{
    const std::uint8_t* in = io.nextIn;
    std::uint32_t left = io.availIn;
    std::uint64_t buffer = bits;
    int filled = bitCount;
    std::uint32_t* const tt = block.get();
    std::uint32_t n = nblock;
    std::uint32_t run = runLength;
    std::uint32_t weight = runWeight;
    int inGroup = groupLeft;
    const HuffmanTable* table = groupNo >= 0 ? &tables[selectors[groupNo]] : nullptr;
    const int endOfBlock = alphabetSize - 1;
    int result;

    for (;;) {
        if constexpr (kNearEnd) {
            for (; filled <= 56 && left != 0; --left, filled += 8)
                buffer |= static_cast<std::uint64_t>(*in++) << (56 - filled);
        } else {
            if (left < 8) {
                result = kNearInputEnd;
                break;
            }
            if (filled < 24) {
                buffer |= loadBigEndian64(in) >> filled;
                const int bytes = (63 - filled) >> 3;
                in += bytes;
                left -= static_cast<std::uint32_t>(bytes);
                filled += bytes * 8;
            }
        }
        if (inGroup == 0) {
            if (++groupNo >= static_cast<int>(selectorCount)) {
                result = DecodeDataError;
                break;
            }
            table = &tables[selectors[groupNo]];
            inGroup = kGroupSize;
        }

        int length;
        int symbol;
        const std::uint16_t entry = table->fast[buffer >> (64 - kFastBits)];
        if (entry != 0) {
            length = entry >> 9;
            symbol = entry & 0x1ff;
            if (kNearEnd && length > filled) {
                result = kNeedInput;
                break;
            }
        } else if (const int status = table->decodeLong(buffer, filled, length, symbol); status != 0) {
            result = status;
            break;
        }
        buffer <<= length;
        filled -= length;
        --inGroup;

        if (symbol <= 1) {
            run += weight << symbol;
            weight <<= 1;
            if (run > blockMax - n) {
                result = DecodeDataError;
                break;
            }
            continue;
        }
        if (run != 0) {
            const std::uint8_t front = mtf[0];
            counts[front] += run;
            std::fill_n(tt + n, run, front);
            n += run;
            run = 0;
            weight = 1;
        }
        if (symbol == endOfBlock) {
            result = kEndOfBlock;
            break;
        }
        if (n >= blockMax) {
            result = DecodeDataError;
            break;
        }
        const int index = symbol - 1;
        const std::uint8_t value = mtf[index];
        if (index < 16) {
            for (int i = index; i > 0; --i) mtf[i] = mtf[i - 1];
        } else {
            std::memmove(&mtf[1], &mtf[0], static_cast<std::size_t>(index));
        }
        mtf[0] = value;
        ++counts[value];
        tt[n++] = value;
    }

    io.totalIn += io.availIn - left;
    io.nextIn = in;
    io.availIn = left;
    bits = buffer;
    bitCount = filled;
    nblock = n;
    runLength = run;
    runWeight = weight;
    groupLeft = inGroup;
    return result;
}

bool DecoderState::allocateBlock()
{
    block.reset(static_cast<std::uint32_t*>(allocate(context, blockMax, sizeof(std::uint32_t))));
    plain.reset(static_cast<std::uint8_t*>(allocate(context, blockMax, 1)));
    segments.reset(static_cast<Segment*>(allocate(context, segmentCapacity(), sizeof(Segment))));
    staged.reset(static_cast<std::uint8_t*>(allocate(context, segmentCapacity(), kLongestSegment)));
    return block && plain && segments && staged;
}

// Inverse block sort: links every position to the one that follows it in
// the original order, then walks the links into `plain`.
int DecoderState::finishBlock()
{
    if (origPtr >= nblock) return DecodeDataError;
    std::array<std::uint32_t, 256> next{};
    std::uint32_t sum = 0;
    for (int b = 0; b < 256; ++b) {
        next[b] = sum;
        sum += counts[b];
    }
    std::uint32_t* const tt = block.get();
    const std::uint32_t n = nblock;
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t sample = (i & kSampleMask) == 0 ? kSegmentEnd : 0;
        tt[next[tt[i] & 0xff]++] |= i << 8 | sample;
    }
    // The walk's start begins a segment too; only the word at origPtr links to it.
    position = (tt[origPtr] & kLinkMask) >> 8;
    tt[origPtr] |= kSegmentEnd;
    sampleCount = (n + kSampleMask) >> kSampleShift;
    segmentCount = sampleCount + ((position & kSampleMask) != 0 ? 1 : 0);

    walkSegments();
    const std::uint32_t cycle = placeSegments();
    // A block whose text repeats links its positions in several shorter
    // cycles; the walk goes round the start's cycle until the block is full.
    std::uint8_t* const bytes = plain.get();
    for (std::uint32_t i = cycle; i < n; ++i) bytes[i] = bytes[i - cycle];

    used = 0;
    chunk = 0;
    chunkLeft = 0;
    countNext = false;
    runLeft = 0;
    lastByte = -1;
    sameCount = 0;
    phase = Phase::Output;
    return kBlockReady;
}

// Segments start at every 256th position, numbered by it, and at the walk's
// start, numbered after them.
std::uint32_t DecoderState::segmentAt(std::uint32_t at) const
{
    return (at & kSampleMask) == 0 ? at >> kSampleShift : sampleCount;
}

// Following the links one position at a time waits on one memory read per
// byte. The walk is cut into segments at marked positions and after
// kLongestSegment bytes, and many segments are followed at once, so that many
// reads are under way together. Each segment's bytes go to its own place in
// `staged`; its length and successor are noted for placeSegments.
void DecoderState::walkSegments()
{
    const std::uint32_t* const tt = block.get();
    Segment* const all = segments.get();
    std::uint8_t* const bytes = staged.get();
    struct Lane {
        std::uint32_t at;
        std::uint32_t segment;
        std::uint8_t* out;
        std::uint8_t* end;
    };
    std::array<Lane, kLanes> lanes{};
    std::uint32_t started = 0;
    std::uint32_t cuts = segmentCount;
    auto beginSegment = [&](Lane& lane, std::uint32_t segment, std::uint32_t start) {
        std::uint8_t* const out = bytes + std::size_t{segment} * kLongestSegment;
        lane = Lane{start, segment, out, out + kLongestSegment};
    };
    auto startLane = [&](Lane& lane) {
        const std::uint32_t start = started < sampleCount ? started << kSampleShift : position;
        beginSegment(lane, started, start);
        ++started;
    };
    int active = 0;
    while (active < kLanes && started < segmentCount) startLane(lanes[active++]);
    while (active > 0) {
        for (int c = 0; c < active;) {
            Lane& lane = lanes[c];
            const std::uint32_t word = tt[lane.at];
            lane.at = (word & kLinkMask) >> 8;
            *lane.out++ = static_cast<std::uint8_t>(word);
            if ((word & kSegmentEnd) == 0 && lane.out != lane.end) {
                ++c;
                continue;
            }
            Segment& done = all[lane.segment];
            done.length = static_cast<std::uint32_t>(lane.out - (lane.end - kLongestSegment));
            if ((word & kSegmentEnd) == 0) {
                // Cut a long segment: no other lane reaches this position, so
                // the rest is a new segment of this lane.
                done.next = cuts;
                beginSegment(lane, cuts++, lane.at);
                ++c;
                continue;
            }
            done.next = segmentAt(lane.at);
            if (started < segmentCount) {
                startLane(lane);
                ++c;
            } else {
                lane = lanes[--active];
            }
        }
    }
}

// Lays the segments out in walk order from the start's into `plain`, and
// returns the length of the start's cycle: the whole block unless its text
// repeats.
std::uint32_t DecoderState::placeSegments()
{
    const Segment* const all = segments.get();
    const std::uint8_t* const bytes = staged.get();
    std::uint8_t* const out = plain.get();
    const std::uint32_t first = segmentAt(position);
    std::uint32_t offset = 0;
    std::uint32_t at = first;
    do {
        std::memcpy(out + offset, bytes + std::size_t{at} * kLongestSegment, all[at].length);
        offset += all[at].length;
        at = all[at].next;
    } while (at != first);
    return offset;
}

// Writes the block's bytes, undoing the first run-length stage: after four
// equal bytes, the next position holds the number of further copies.
// Returns true once the whole block has been written.
bool DecoderState::emitBlock(DecodeStream& io)
{
    const std::uint8_t* const walk = plain.get();
    std::uint8_t* out = io.nextOut;
    std::uint8_t* const end = out + io.availOut;
    std::uint32_t taken = used;
    std::uint64_t bytes = chunk;
    int left = chunkLeft;
    int last = lastByte;
    int same = sameCount;
    bool count = countNext;

    for (;;) {
        if (runLeft != 0) {
            const auto copies = static_cast<std::uint32_t>(std::min<std::ptrdiff_t>(runLeft, end - out));
            std::memset(out, runByte, copies);
            out += copies;
            runLeft -= copies;
            if (runLeft != 0) break;
        }
        if constexpr (std::endian::native == std::endian::little) {
            // Eight bytes at once. Eight that finish a run go out up to the
            // run's fourth byte; the byte after it is the run's count, which
            // the byte-by-byte path below takes with the rest of the eight.
            while (left == 0 && !count && nblock - taken >= 8 && end - out >= 8) {
                const std::uint64_t eight = loadLittleEndian(walk + taken, 8);
                const unsigned equal = equalNeighbours(eight, last);
                const int fourth = fourthOfRun(equal, same);
                taken += 8;
                if (fourth == 8) {
                    std::memcpy(out, &eight, sizeof eight);
                    out += 8;
                    last = static_cast<int>(eight >> 56);
                    same = runAtEnd(equal);
                    continue;
                }
                std::memcpy(out, &eight, static_cast<std::size_t>(fourth) + 1);
                out += fourth + 1;
                last = static_cast<std::uint8_t>(eight >> (8 * fourth));
                count = true;
                left = 7 - fourth;
                bytes = left == 0 ? 0 : eight >> (8 * (fourth + 1));
            }
        }
        if (left == 0) {
            if (taken == nblock) break;
            left = static_cast<int>(std::min<std::uint32_t>(8, nblock - taken));
            bytes = loadLittleEndian(walk + taken, static_cast<std::size_t>(left));
            taken += static_cast<std::uint32_t>(left);
        }
        const auto byte = static_cast<std::uint8_t>(bytes);
        // A run's count writes nothing itself, so it is taken even when the
        // output is full: a block that ends on it is then complete.
        if (!count && out == end) break;
        bytes >>= 8;
        --left;
        if (count) {
            count = false;
            runLeft = byte;
            runByte = static_cast<std::uint8_t>(last);
            last = -1;
            same = 0;
            continue;
        }
        *out++ = byte;
        if (byte != last) {
            last = byte;
            same = 1;
        } else if (++same == 4) {
            count = true;
        }
    }

    const auto written = static_cast<std::uint32_t>(out - io.nextOut);
    io.totalOut += written;
    io.nextOut = out;
    io.availOut -= written;
    used = taken;
    chunk = bytes;
    chunkLeft = left;
    lastByte = last;
    sameCount = same;
    countNext = count;
    return taken == nblock && left == 0 && runLeft == 0;
}

int beginDecode(DecodeStream* stream)
{
    if (!stream) return DecodeParamError;
    if (!stream->allocate && !stream->release) {
        stream->allocate = heapAllocate;
        stream->release = heapRelease;
    }
    if (!stream->allocate || !stream->release) return DecodeParamError;
    stream->state.reset();
    void* memory = stream->allocate(stream->context, 1, sizeof(DecoderState));
    if (!memory) return DecodeMemoryError;
    stream->state = std::unique_ptr<DecoderState, DecoderStateRelease>(
        new (memory) DecoderState(stream->allocate, stream->release, stream->context),
        DecoderStateRelease{stream->release, stream->context});
    stream->totalIn = 0;
    stream->totalOut = 0;
    return DecodeOk;
}

int decodeSome(DecodeStream* stream)
{
    if (!stream || !stream->state) return DecodeParamError;
    if ((stream->availIn != 0 && !stream->nextIn) || (stream->availOut != 0 && !stream->nextOut))
        return DecodeParamError;
    return stream->state->run(*stream);
}

int endDecode(DecodeStream* stream)
{
    if (!stream || !stream->state) return DecodeParamError;
    stream->state.reset();
    return DecodeOk;
}

int unpackBuffer(std::uint8_t* destination, std::uint32_t* capacity, const std::uint8_t* source,
                 std::uint32_t sourceLength)
{
    if (!destination || !capacity || !source) return DecodeParamError;
    DecodeStream stream;
    if (const int result = beginDecode(&stream); result != DecodeOk) return result;
    stream.nextIn = source;
    stream.availIn = sourceLength;
    stream.nextOut = destination;
    stream.availOut = *capacity;
    const int result = decodeSome(&stream);
    const std::uint32_t spaceLeft = stream.availOut;
    const auto written = static_cast<std::uint32_t>(stream.totalOut);
    endDecode(&stream);
    if (result == DecodeStreamEnd) {
        *capacity = written;
        return DecodeOk;
    }
    if (result == DecodeOk) return spaceLeft != 0 ? DecodeUnexpectedEnd : DecodeOutputFull;
    return result;
}

}  // namespace pack
