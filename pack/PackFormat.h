// The archive layout shared by the pack reader and the pack tool: header and
// directory records, the word checksum, the directory name comparison, and
// loading one entry's bytes (checked and unpacked) from an archive image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace pack {

constexpr std::size_t kPackHeaderSize = 13;
constexpr std::uint8_t kPackVersion = 2;
constexpr std::size_t kRecordFixedSize = 38;
constexpr std::size_t kMaxNameBytes = 256;
constexpr std::size_t kMaxRecordLength = kRecordFixedSize + kMaxNameBytes;

struct PackRecord {
    std::uint32_t storedSize = 0;
    std::uint32_t method = 0;  // 0: stored as is; otherwise compressed
    std::uint32_t size = 0;
    std::uint32_t dataOffset = 0;  // from the start of the data area
    std::uint32_t checksum = 0;
    std::span<const std::uint8_t> name;  // as stored, with its terminating zero if one was stored
};

// Exclusive-or of the whole little-endian 32-bit words at `bytes`; the last
// n mod 4 bytes are not covered.
std::uint32_t wordXor(const std::uint8_t* bytes, std::size_t n);

// The directory comparison: the first L stored bytes against the requested
// name, ASCII case ignored; a zero in both at the same place ends it as a
// match. A name stored without its zero thus matches every longer name that
// begins with it.
bool directoryNameMatches(std::span<const std::uint8_t> stored, const char* requested);

// The records of an archive image in directory order.
class PackDirectory {
public:
    // False when the image has no valid header: wrong signature, version or
    // flags, an empty directory, or one that runs past the image.
    bool open(std::span<const std::uint8_t> image);
    // The next record, or false at the end of the directory or at a record
    // that breaks the layout (then damaged() is true).
    bool next(PackRecord& record);
    bool damaged() const { return damaged_; }
    std::uint32_t dataStart() const { return dataStart_; }

private:
    std::span<const std::uint8_t> image_;
    std::uint32_t dataStart_ = 0;
    std::uint32_t position_ = 0;
    bool damaged_ = false;
};

enum class EntryError {
    None,
    OutsideImage,  // stored bytes run past the end of the archive
    ChecksumMismatch,
    SizeMismatch,  // stored size differs from size, or the stream unpacks to another length
    UnpackFailed,  // the decoder rejected the stream
    OutOfMemory,
    NotTaken,  // streamEntryBytes: the sink refused a piece
};

const char* describeEntryError(EntryError error);

// Checks a record's stored bytes against its checksum and unpacks them into
// `bytes`: exactly `size` bytes followed by the zero padding of PackEntry.
// `unpackResult` receives the decoder's code when it fails.
EntryError loadEntryBytes(std::span<const std::uint8_t> image, std::uint32_t dataStart, const PackRecord& record,
                          std::vector<std::uint8_t>& bytes, int* unpackResult = nullptr);

// Takes the unpacked bytes of an entry piece by piece, in order; false stops
// the unpacking.
using EntrySink = std::function<bool(std::span<const std::uint8_t> piece)>;

// The same checks as loadEntryBytes, with the unpacked bytes handed to `sink`
// in pieces of at most a mebibyte as they come, never held whole: for
// writing large entries out. Pieces already taken stay taken when a later
// check fails.
EntryError streamEntryBytes(std::span<const std::uint8_t> image, std::uint32_t dataStart, const PackRecord& record,
                            const EntrySink& sink, int* unpackResult = nullptr);

}  // namespace pack
