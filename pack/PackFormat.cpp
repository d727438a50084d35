/*
 * Reads a pack image in two stages: PackDirectory checks the header and walks the directory
 * records, then an entry's bytes are located, checksummed and delivered. Delivery is either into
 * one padded buffer (loadEntryBytes) or piece by piece to a sink (streamEntryBytes). Both go
 * through checkedStoredBytes first, so the decoder is given input only after the bounds and
 * checksum have passed. Sizes and offsets come from the image itself, so they are compared with
 * real limits before use.
 */
#include "pack/PackFormat.h"

#include "pack/PackEntry.h"
#include "pack/Unpacker.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace pack {

namespace {

// These two set the first output buffer for a compressed entry: eight times the stored size, at
// least 1 MiB, and no more than the directory's size.
constexpr std::uint32_t kFirstGuessMinimum = 1u << 20;
constexpr std::uint32_t kFirstGuessRatio = 8;
constexpr std::uint32_t kStreamPiece = 1u << 20;

std::uint32_t readLittle32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

int lowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Unpacks a compressed entry into `bytes`, growing the buffer as the stream
// produces output (at most to `size`), so a damaged size field cannot make
// the reader reserve gigabytes before the stream has shown what it holds.
EntryError unpackEntry(std::span<const std::uint8_t> stored, std::uint32_t size, std::vector<std::uint8_t>& bytes,
                       int* unpackResult)
{
    // 100 KiB stored gives 800 KiB, raised to 1 MiB; 1 MiB stored gives 8 MiB. The product is
    // 64-bit because eight times a large stored size would not fit in 32.
    const std::uint64_t guess =
        std::max<std::uint64_t>(kFirstGuessMinimum, std::uint64_t{kFirstGuessRatio} * stored.size());
    std::uint32_t capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, guess));
    bytes.assign(std::size_t{capacity} + PackEntry::kZeroPadding, 0);

    DecodeStream stream;
    int result = beginDecode(&stream);
    stream.nextIn = stored.data();
    stream.availIn = static_cast<std::uint32_t>(stored.size());
    stream.nextOut = bytes.data();
    stream.availOut = capacity;
    while (result == DecodeOk) {
        result = decodeSome(&stream);
        if (result != DecodeOk) break;
        // The decoder stopped with output room to spare but without reporting the end of the
        // stream, so it is taken as cut short. With no room left, the buffer either grows or,
        // already at the directory's size, is reported full.
        if (stream.availOut != 0) {
            result = DecodeUnexpectedEnd;
        } else if (capacity == size) {
            result = DecodeOutputFull;
        } else {
            // Doubled in 64 bits so a capacity of 2 GiB or more does not wrap before the cap
            // applies.
            capacity = static_cast<std::uint32_t>(std::min<std::uint64_t>(size, std::uint64_t{capacity} * 2));
            bytes.resize(std::size_t{capacity} + PackEntry::kZeroPadding);
            // The resize may have moved the buffer, so the output pointer is rebuilt from the
            // bytes written so far.
            stream.nextOut = bytes.data() + stream.totalOut;
            stream.availOut = capacity - static_cast<std::uint32_t>(stream.totalOut);
        }
    }
    const std::uint64_t written = stream.totalOut;
    if (stream.state) endDecode(&stream);
    // A stream that ends short is refused, not zero-padded: a loader would read zeros the entry never had.
    if (result == DecodeStreamEnd) return written == size ? EntryError::None : EntryError::SizeMismatch;
    // Set only when decoding stopped without a proper stream end; on success, or when a finished
    // stream has the wrong length, the caller's value is left as it was.
    if (unpackResult) *unpackResult = result;
    return result == DecodeOutputFull ? EntryError::SizeMismatch : EntryError::UnpackFailed;
}

}  // namespace

// Covers whole little-endian words only: for 10 bytes it combines the first 8, and below 4 bytes
// the result is 0.
std::uint32_t wordXor(const std::uint8_t* bytes, std::size_t n)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 <= n; i += 4) sum ^= readLittle32(bytes + i);
    return sum;
}

bool directoryNameMatches(std::span<const std::uint8_t> stored, const char* requested)
{
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const int s = stored[i];
        const int r = static_cast<unsigned char>(requested[i]);
        if (s == 0 && r == 0) return true;
        // If the requested name ends first, its NUL meets a nonzero stored byte and the names
        // differ here, so it is not read past its terminator.
        if (lowerAscii(s) != lowerAscii(r)) return false;
    }
    return true;
}

bool PackDirectory::open(std::span<const std::uint8_t> image)
{
    image_ = image;
    damaged_ = false;
    if (image.size() < kPackHeaderSize) return false;
    if (image[0] != 'X' || image[1] != 'B' || image[2] != 'Q' || image[3] != kPackVersion || image[4] != 0)
        return false;
    const std::uint32_t directorySize = readLittle32(image.data() + 5);
    // The subtraction cannot wrap, since the image was already found to be at least a header long.
    if (directorySize == 0 || directorySize > image.size() - kPackHeaderSize) return false;
    // Records lie between the header and this point, and entry data offsets count from it.
    dataStart_ = static_cast<std::uint32_t>(kPackHeaderSize) + directorySize;
    position_ = static_cast<std::uint32_t>(kPackHeaderSize);
    return true;
}

// Returns false both at the end of the directory and at a malformed record; damaged_ tells them
// apart and stays set until the next open().
bool PackDirectory::next(PackRecord& record)
{
    if (damaged_ || position_ >= dataStart_) return false;
    const std::uint32_t left = dataStart_ - position_;
    const std::uint8_t* start = image_.data() + position_;
    // The length is read only if its two bytes lie inside the directory; otherwise 0 makes the
    // check below fail.
    const std::uint32_t recordLength = left >= 2 ? static_cast<std::uint32_t>(start[0] | start[1] << 8) : 0;
    if (left < kRecordFixedSize || recordLength < kRecordFixedSize || recordLength > kMaxRecordLength ||
        recordLength > left) {
        damaged_ = true;
        return false;
    }
    record.storedSize = readLittle32(start + 2);
    record.method = readLittle32(start + 6);
    record.size = readLittle32(start + 10);
    record.dataOffset = readLittle32(start + 14);
    record.checksum = readLittle32(start + 18);
    // A view into the image, not a copy, so the record's name is usable only as long as the image
    // is.
    record.name = std::span<const std::uint8_t>(start + kRecordFixedSize, recordLength - kRecordFixedSize);
    position_ += recordLength;
    return true;
}

const char* describeEntryError(EntryError error)
{
    switch (error) {
    case EntryError::None: return "ok";
    case EntryError::OutsideImage: return "stored bytes lie outside the file";
    case EntryError::ChecksumMismatch: return "checksum mismatch";
    case EntryError::SizeMismatch: return "unpacked size differs from the directory";
    case EntryError::UnpackFailed: return "compressed stream is damaged";
    case EntryError::OutOfMemory: return "not enough memory";
    case EntryError::NotTaken: return "unpacked bytes could not be written";
    }
    // Reached only for a value outside the enumerators.
    return "unknown error";
}

namespace {

// The entry's stored bytes, once they are known to lie inside the image and
// to match the directory's checksum.
EntryError checkedStoredBytes(std::span<const std::uint8_t> image, std::uint32_t dataStart, const PackRecord& record,
                              std::span<const std::uint8_t>& stored)
{
    // Added in 64 bits: dataStart 100 with offset 0xFFFFFFFF would wrap to 99 in 32 bits and
    // appear to lie inside the image.
    const std::uint64_t begin = std::uint64_t{dataStart} + record.dataOffset;
    if (begin + record.storedSize > image.size()) return EntryError::OutsideImage;
    stored = image.subspan(static_cast<std::size_t>(begin), record.storedSize);
    // The checksum is over the bytes as stored, so a compressed entry is checked before any
    // unpacking.
    if (wordXor(stored.data(), stored.size()) != record.checksum) return EntryError::ChecksumMismatch;
    return EntryError::None;
}

}  // namespace

// Method 0 is a plain copy and any other value goes to the decoder. The buffer is meaningful only
// when None is returned: a failed unpack can leave partial output in it.
EntryError loadEntryBytes(std::span<const std::uint8_t> image, std::uint32_t dataStart, const PackRecord& record,
                          std::vector<std::uint8_t>& bytes, int* unpackResult)
{
    std::span<const std::uint8_t> stored;
    if (const EntryError error = checkedStoredBytes(image, dataStart, record, stored); error != EntryError::None)
        return error;
    try {
        if (record.method != 0) return unpackEntry(stored, record.size, bytes, unpackResult);
        // Exactly its stored size: a smaller size would drop checked bytes, a larger one read past the entry.
        if (record.size != record.storedSize) return EntryError::SizeMismatch;
        bytes.assign(std::size_t{record.size} + PackEntry::kZeroPadding, 0);
        if (!stored.empty()) std::memcpy(bytes.data(), stored.data(), stored.size());
        return EntryError::None;
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return EntryError::OutOfMemory;
    }
}

namespace {

// Unpacks into one reused piece, handing each filled piece to the sink; the
// end conditions are those of unpackEntry.
EntryError streamCompressed(std::span<const std::uint8_t> stored, std::uint32_t size, const EntrySink& sink,
                            int* unpackResult)
{
    std::vector<std::uint8_t> piece(std::min(size, kStreamPiece));
    DecodeStream stream;
    int result = beginDecode(&stream);
    stream.nextIn = stored.data();
    stream.availIn = static_cast<std::uint32_t>(stored.size());
    bool taken = true;
    while (result == DecodeOk && taken) {
        const std::uint64_t before = stream.totalOut;
        stream.nextOut = piece.data();
        // The last piece is cut to what the directory still allows: 2.5 MiB is asked for as 1, 1
        // and 0.5 MiB, so the sink never gets more than size bytes.
        stream.availOut = static_cast<std::uint32_t>(std::min<std::uint64_t>(piece.size(), size - before));
        result = decodeSome(&stream);
        const auto produced = static_cast<std::size_t>(stream.totalOut - before);
        // The sink sees each piece before the decoder's result is judged, so it may already hold
        // bytes of an entry that then fails; its output counts only once None is returned. The
        // piece is overwritten on the next round, so the sink must use or copy it during the call.
        if (produced != 0) taken = sink(std::span(piece.data(), produced));
        if (result != DecodeOk) break;
        if (stream.availOut != 0)
            result = DecodeUnexpectedEnd;
        else if (stream.totalOut == size)
            result = DecodeOutputFull;
    }
    const std::uint64_t written = stream.totalOut;
    if (stream.state) endDecode(&stream);
    // A refusal by the sink outranks whatever the decoder reported, and unpackResult is then not
    // set.
    if (!taken) return EntryError::NotTaken;
    if (result == DecodeStreamEnd) return written == size ? EntryError::None : EntryError::SizeMismatch;
    if (unpackResult) *unpackResult = result;
    return result == DecodeOutputFull ? EntryError::SizeMismatch : EntryError::UnpackFailed;
}

}  // namespace

EntryError streamEntryBytes(std::span<const std::uint8_t> image, std::uint32_t dataStart, const PackRecord& record,
                            const EntrySink& sink, int* unpackResult)
{
    std::span<const std::uint8_t> stored;
    if (const EntryError error = checkedStoredBytes(image, dataStart, record, stored); error != EntryError::None)
        return error;
    try {
        if (record.method != 0) return streamCompressed(stored, record.size, sink, unpackResult);
        if (record.size != record.storedSize) return EntryError::SizeMismatch;
        // An uncompressed entry reaches the sink in a single call as a view of the image, without
        // a copy; an empty one succeeds without calling it.
        return stored.empty() || sink(stored) ? EntryError::None : EntryError::NotTaken;
    } catch (const std::bad_alloc&) {
        // Also covers a bad_alloc thrown by the sink, which runs inside the try block.
        return EntryError::OutOfMemory;
    }
}

}  // namespace pack
