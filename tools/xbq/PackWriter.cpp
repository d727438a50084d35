/*
 * Builds a pack archive in memory from named byte ranges. buildPack checks the names, turns each
 * file into a RecordLayout holding either a compressed stream or the plain bytes, and hands the
 * list to layoutPack. layoutPack adds up the sizes first and then writes header, directory and
 * data into one buffer of exactly that size. Both return before touching `archive` when they fail,
 * so it is replaced only by a finished pack.
 */
#include "tools/xbq/PackWriter.h"

#include "pack/PackFormat.h"
#include "pack/Unpacker.h"
#include "tools/xbq/PackStream.h"

#include <algorithm>
#include <cstring>

namespace tools {

namespace {

// Writes the low 16 bits, lowest byte first, whatever the byte order of the machine: 0x1234
// becomes 34 12.
void putLittle16(std::uint8_t* out, std::uint32_t value)
{
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}

void putLittle32(std::uint8_t* out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

// Unpacks a freshly made stream and compares it with the original bytes.
bool unpacksTo(const std::vector<std::uint8_t>& stream, std::span<const std::uint8_t> original)
{
    // The extra byte keeps the buffer from being empty when the original is, so data() points at a
    // real element. The capacity passed on is still the original's size.
    std::vector<std::uint8_t> check(original.size() + 1);
    auto capacity = static_cast<std::uint32_t>(original.size());
    const std::uint8_t dummy = 0;
    const int result = pack::unpackBuffer(check.data(), &capacity, stream.empty() ? &dummy : stream.data(),
                                          static_cast<std::uint32_t>(stream.size()));
    return result == pack::DecodeOk && capacity == original.size() &&
           std::equal(original.begin(), original.end(), check.begin());
}

// An entry is kept compressed only when that saves at least a sixteenth of
// it: the reader unpacks every entry at each start, and an entry that barely
// shrinks (a JPEG picture, an MP3 track) costs as much to unpack as one that
// shrinks to a tenth, for a few bytes less in the pack.
bool savesEnough(std::size_t packedSize, std::size_t size) { return packedSize <= size - size / 16; }

}  // namespace

bool layoutPack(const std::vector<RecordLayout>& records, std::vector<std::uint8_t>& archive, std::string& error)
{
    // The sums are 64-bit so that they cannot wrap before the 4 GiB test. Once the total passes
    // it, every stored size and offset fits the 32-bit fields written below.
    std::uint64_t directorySize = 0;
    std::uint64_t dataSize = 0;
    for (const auto& record : records) {
        // The limit counts the terminating zero, which is why the message names one byte less.
        if (record.name.size() > pack::kMaxNameBytes) {
            error = "entry name longer than " + std::to_string(pack::kMaxNameBytes - 1) + " bytes";
            return false;
        }
        directorySize += pack::kRecordFixedSize + record.name.size();
        dataSize += record.stored.size();
    }
    const std::uint64_t total = pack::kPackHeaderSize + directorySize + dataSize;
    if (total > UINT32_MAX) {
        error = "pack would be larger than 4 GiB";
        return false;
    }
    archive.assign(static_cast<std::size_t>(total), 0);
    std::uint8_t* out = archive.data();
    std::memcpy(out, "XBQ", 3);
    out[3] = pack::kPackVersion;
    out[4] = 0;
    putLittle32(out + 5, static_cast<std::uint32_t>(directorySize));

    std::size_t recordAt = pack::kPackHeaderSize;
    // Offsets count from the start of the data area, not of the file. Stored sizes of 10, 0 and 7
    // give the offsets 0, 10 and 10.
    std::uint32_t dataOffset = 0;
    const std::size_t dataStart = pack::kPackHeaderSize + static_cast<std::size_t>(directorySize);
    for (const auto& record : records) {
        std::uint8_t* r = out + recordAt;
        const auto stored = static_cast<std::uint32_t>(record.stored.size());
        // The first field is the length of the whole record, fixed part plus name, and matches the
        // step by which recordAt advances.
        putLittle16(r, static_cast<std::uint32_t>(pack::kRecordFixedSize + record.name.size()));
        putLittle32(r + 2, stored);
        putLittle32(r + 6, record.method);
        putLittle32(r + 10, record.size);
        putLittle32(r + 14, dataOffset);
        // The checksum covers the stored bytes, so for a compressed entry it is taken over the
        // stream. A preset value goes in unchecked, which lets a caller lay out a record whose
        // checksum does not match.
        putLittle32(r + 18, record.checksum.value_or(pack::wordXor(record.stored.data(), record.stored.size())));
        std::copy(record.name.begin(), record.name.end(), r + pack::kRecordFixedSize);
        std::copy(record.stored.begin(), record.stored.end(), out + dataStart + dataOffset);
        recordAt += pack::kRecordFixedSize + record.name.size();
        dataOffset += stored;
    }
    return true;
}

bool buildPack(const std::vector<PackInput>& files, const PackOptions& options, std::vector<std::uint8_t>& archive,
               std::string& error)
{
    std::vector<RecordLayout> records;
    std::vector<std::string> seen;
    for (const auto& file : files) {
        const std::string key = lowerAscii(file.name);
        // A zero inside the name would end it early for a reader, because the stored name runs up
        // to its first zero.
        if (file.name.empty() || file.name.find('\0') != std::string::npos) {
            error = "entry name \"" + file.name + "\" is not usable";
            return false;
        }
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
            error = "duplicate entry name \"" + file.name + "\" (names ignore letter case)";
            return false;
        }
        seen.push_back(key);
        if (file.bytes.size() > UINT32_MAX) {
            error = file.name + ": larger than 4 GiB";
            return false;
        }
        RecordLayout record;
        record.name.assign(file.name.begin(), file.name.end());
        record.name.push_back(0);
        record.size = static_cast<std::uint32_t>(file.bytes.size());
        // The record starts with method 0 and changes to 1 only after the stream has proved small
        // enough and unpacked correctly. The unpacking test is skipped for streams that are
        // dropped anyway.
        if (!options.store) {
            std::vector<std::uint8_t> packed;
            if (!compressToPackStream(file.bytes, options.blockDigit, packed, error)) {
                error = file.name + ": " + error;
                return false;
            }
            if (savesEnough(packed.size(), file.bytes.size())) {
                if (!unpacksTo(packed, file.bytes)) {
                    error = file.name + ": compressed entry does not unpack to the original bytes";
                    return false;
                }
                record.method = 1;
                record.stored = std::move(packed);
            }
        }
        // Reached with method 0 both under the store option and when compression saved too little.
        if (record.method == 0) record.stored.assign(file.bytes.begin(), file.bytes.end());
        records.push_back(std::move(record));
    }
    return layoutPack(records, archive, error);
}

}  // namespace tools
