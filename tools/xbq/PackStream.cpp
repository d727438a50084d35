/*
 * Compresses data with libbz2 and rewrites the result, bit by bit, into the pack's own stream. A
 * BitReader walks the .bz2 bits while a BitWriter appends the parts that are kept: the block size
 * digit, the 48-bit magics and the block bodies. A body carries no length and need not end on a
 * byte boundary, so skipBlockBody follows its Huffman codes to the end-of-block symbol, and the
 * bits in between are then copied unchanged. Failures come back as false with a reason in `error`.
 */
#include "tools/xbq/PackStream.h"

#include <bzlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

namespace tools {

namespace {

constexpr std::uint64_t kBlockMagic = 0x314159265359;
constexpr std::uint64_t kEndMagic = 0x177245385090;
constexpr int kMaxCodeLength = 20;
constexpr int kGroupSize = 50;

// Bits of a byte string, most significant bit first. Reading past the end
// sets `overrun` and yields zeros.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint64_t get(int n)
    {
        std::uint64_t value = 0;
        for (int i = 0; i < n; ++i) value = value << 1 | bit();
        return value;
    }
    std::uint32_t bit()
    {
        // The position stops at the end instead of moving on, so position() stays a valid bit
        // offset after an overrun. Callers may read several fields first and test overrun()
        // afterwards.
        if (position_ >= bytes_.size() * 8) {
            overrun_ = true;
            return 0;
        }
        // Position 10, for example, is byte 1 shifted right by 5, which is that byte's third
        // highest bit.
        const std::uint32_t value = bytes_[position_ / 8] >> (7 - position_ % 8) & 1;
        ++position_;
        return value;
    }
    std::size_t position() const { return position_; }
    void seek(std::size_t position) { position_ = position; }
    bool overrun() const { return overrun_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
    bool overrun_ = false;
};

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Appends the low n bits of value, highest first. A zero byte is added whenever the last one
    // is full, so the unused low bits of the final byte stay zero: putting 101 into an empty
    // output leaves 0xA0.
    void put(std::uint64_t value, int n)
    {
        for (int i = n - 1; i >= 0; --i) {
            if (fill_ == 0) out_.push_back(0);
            out_.back() |= static_cast<std::uint8_t>((value >> i & 1) << (7 - fill_));
            fill_ = (fill_ + 1) % 8;
        }
    }
    // Copies the bits [from, to) of a reader's bytes.
    void copy(const BitReader& source, std::size_t from, std::size_t to)
    {
        // A second reader over the same bytes keeps the caller's position where it is. The bits go
        // over in pieces of up to 32, so 70 bits are copied as 32, 32 and 6.
        BitReader reader(source.bytes());
        reader.seek(from);
        for (std::size_t left = to - from; left > 0;) {
            const int n = static_cast<int>(std::min<std::size_t>(left, 32));
            put(reader.get(n), n);
            left -= static_cast<std::size_t>(n);
        }
    }

private:
    std::vector<std::uint8_t>& out_;
    int fill_ = 0;
};

// Decodes canonical Huffman codes (assigned by length, then symbol) one bit
// at a time: enough to find where a block's symbols end.
struct CodeTable {
    std::array<int, kMaxCodeLength + 1> first{};  // first code of each length
    std::array<int, kMaxCodeLength + 1> count{};
    std::array<int, kMaxCodeLength + 1> offset{};  // index of that code in `symbols`
    std::vector<int> symbols;

    // Groups the symbols by code length and notes the first code of each length. Lengths {2, 1, 2}
    // give symbols {1, 0, 2}, first[1] = 0 and first[2] = (0 + 1) << 1 = 2. The lengths must lie
    // within 1..kMaxCodeLength, which skipBlockBody checks before it calls this.
    void build(const std::vector<int>& lengths)
    {
        count.fill(0);
        for (int length : lengths) ++count[length];
        symbols.clear();
        int code = 0;
        for (int length = 1; length <= kMaxCodeLength; ++length) {
            first[length] = code;
            offset[length] = static_cast<int>(symbols.size());
            for (std::size_t s = 0; s < lengths.size(); ++s)
                if (lengths[s] == length) symbols.push_back(static_cast<int>(s));
            code = (code + count[length]) << 1;
        }
    }
    int decode(BitReader& reader) const
    {
        int code = 0;
        for (int length = 1; length <= kMaxCodeLength; ++length) {
            code = code << 1 | static_cast<int>(reader.bit());
            // A code belongs to this length when it lies within count[length] codes from
            // first[length]. With the lengths {2, 1, 2}, the bits 11 fail at length 1, then give 3
            // - 2 = 1 at length 2, so the result is symbols[1 + 1] = 2.
            if (code - first[length] < count[length] && code >= first[length])
                return symbols[static_cast<std::size_t>(offset[length] + code - first[length])];
        }
        return -1;
    }
};

// Reads one block body (from origPtr to the end-of-block symbol) without
// decoding its contents. False with a reason on a malformed block.
bool skipBlockBody(BitReader& reader, std::string& error)
{
    reader.get(24);  // origPtr
    const auto usedGroups = static_cast<std::uint32_t>(reader.get(16));
    int usedCount = 0;
    // Each set bit in usedGroups announces a further 16-bit map of the byte values in use. The
    // maps have to be read to keep the position right, but only the number of their set bits
    // matters here.
    for (int i = 0; i < 16; ++i)
        if (usedGroups & (0x8000u >> i)) usedCount += std::popcount(static_cast<std::uint32_t>(reader.get(16)));
    // The alphabet holds two run symbols, one symbol for each used byte value but the first, and
    // the end-of-block symbol. Three used values make 5 symbols, with end of block as number 4.
    const int alphabetSize = usedCount + 2;
    const int groupCount = static_cast<int>(reader.get(3));
    const auto selectorCount = static_cast<std::uint32_t>(reader.get(15));
    if (usedCount == 0 || groupCount < 2 || groupCount > 6 || selectorCount == 0) {
        error = "malformed block header";
        return false;
    }
    std::vector<int> selectorMtf(selectorCount);
    for (auto& selector : selectorMtf) {
        int j = 0;
        // A selector is a count of 1 bits closed by a 0. Stopping at groupCount keeps it a valid
        // index into `order` and `tables` below.
        while (reader.bit() && !reader.overrun())
            if (++j >= groupCount) {
                error = "bad selector";
                return false;
            }
        selector = j;
    }
    // Undoes the move-to-front coding of the selectors: the table just used moves to the front of
    // `order`. The indexes 2, 0, 1 become the tables 2, 2, 0.
    std::array<int, 6> order{0, 1, 2, 3, 4, 5};
    std::vector<int> selectors;
    for (int index : selectorMtf) {
        const int table = order[static_cast<std::size_t>(index)];
        for (int k = index; k > 0; --k) order[static_cast<std::size_t>(k)] = order[static_cast<std::size_t>(k - 1)];
        order[0] = table;
        selectors.push_back(table);
    }
    std::vector<CodeTable> tables(static_cast<std::size_t>(groupCount));
    for (auto& table : tables) {
        std::vector<int> lengths(static_cast<std::size_t>(alphabetSize));
        // Code lengths are stored as differences: 0 accepts the current length, 10 adds one and 11
        // takes one away. The length carries over to the next symbol, so from 5 the bits 10 10 0
        // give this symbol 7 and the next one starts at 7.
        int length = static_cast<int>(reader.get(5));
        for (auto& symbolLength : lengths) {
            for (;;) {
                // Tested before each bit, so an accepted length fits the arrays in CodeTable. The
                // overrun test ends the loop on cut-off input.
                if (length < 1 || length > kMaxCodeLength || reader.overrun()) {
                    error = "bad code length";
                    return false;
                }
                if (!reader.bit()) break;
                length += reader.bit() ? -1 : 1;
            }
            symbolLength = length;
        }
        table.build(lengths);
    }
    const int endOfBlock = alphabetSize - 1;
    for (std::size_t symbolIndex = 0;; ++symbolIndex) {
        // Each selector covers kGroupSize symbols: symbols 0 to 49 use the first, symbol 50 the
        // second. Running out of selectors also bounds the loop on damaged data.
        const std::size_t group = symbolIndex / kGroupSize;
        if (group >= selectors.size()) {
            error = "block runs out of selectors";
            return false;
        }
        const int symbol = tables[static_cast<std::size_t>(selectors[group])].decode(reader);
        if (symbol < 0 || reader.overrun()) {
            error = "bad symbol code";
            return false;
        }
        if (symbol == endOfBlock) return true;
    }
}

}  // namespace

// On failure `stream` keeps whatever was written up to that point, so callers must go by the
// return value.
bool reframeBzip2(std::span<const std::uint8_t> bz2, std::vector<std::uint8_t>& stream, std::string& error)
{
    stream.clear();
    if (bz2.size() < 4 || bz2[0] != 'B' || bz2[1] != 'Z' || bz2[2] != 'h' || bz2[3] < '1' || bz2[3] > '9') {
        error = "not a bzip2 stream";
        return false;
    }
    BitReader reader(bz2);
    BitWriter writer(stream);
    reader.get(24);
    writer.put(reader.get(8), 8);
    for (;;) {
        // A short read yields zeros, so overrun is tested before the value is written or compared.
        // Both breaks lead to the truncation error below the loop.
        const std::uint64_t magic = reader.get(48);
        if (reader.overrun()) break;
        writer.put(magic, 48);
        if (magic == kEndMagic) {
            reader.get(32);
            if (reader.overrun()) break;
            return true;
        }
        if (magic != kBlockMagic) {
            error = "bad block magic";
            return false;
        }
        reader.get(32);  // block checksum
        // The pack's stream has no place for this bit, so a block that sets it could not be told
        // apart from a plain one and has to be refused.
        if (reader.bit()) {
            error = "randomised block";
            return false;
        }
        // The body starts after the checksum and the bit that are dropped. For the first block
        // that is input bit 113, which lands at output bit 56, so the copy has to work on bits
        // rather than bytes.
        const std::size_t bodyStart = reader.position();
        if (!skipBlockBody(reader, error)) return false;
        writer.copy(reader, bodyStart, reader.position());
    }
    error = "bzip2 stream is truncated";
    return false;
}

bool compressBzip2(std::span<const std::uint8_t> data, int blockDigit, std::vector<std::uint8_t>& bz2,
                   std::string& error)
{
    if (blockDigit < 1 || blockDigit > 9) {
        error = "block size must be 1 to 9";
        return false;
    }
    // libbz2 takes its lengths as unsigned int. This limit leaves room for the extra 1% and 600
    // bytes added below, its documented worst case; 1,000,000 bytes get a buffer of 1,010,600.
    if (data.size() > UINT_MAX / 2) {
        error = "too large to compress";
        return false;
    }
    auto length = static_cast<unsigned>(data.size() + data.size() / 100 + 600);
    bz2.resize(length);
    char empty = 0;  // libbz2 refuses a null source even for no bytes
    char* source = data.empty() ? &empty : const_cast<char*>(reinterpret_cast<const char*>(data.data()));
    // `length` goes in as the buffer's capacity and comes back as the compressed size, which the
    // second resize then applies.
    const int result = BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(bz2.data()), &length, source,
                                                static_cast<unsigned>(data.size()), blockDigit, 0, 0);
    if (result != BZ_OK) {
        error = "libbz2 compression failed (code " + std::to_string(result) + ")";
        return false;
    }
    bz2.resize(length);
    return true;
}

bool compressToPackStream(std::span<const std::uint8_t> data, int blockDigit, std::vector<std::uint8_t>& stream,
                          std::string& error)
{
    std::vector<std::uint8_t> bz2;
    return compressBzip2(data, blockDigit, bz2, error) && reframeBzip2(bz2, stream, error);
}

}  // namespace tools
