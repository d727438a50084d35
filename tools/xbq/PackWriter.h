// Writes pack archives: the header, the directory with each entry's word
// checksum over its stored bytes, and the data area. Used by xbq create and
// by tests that need archives of a particular shape.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tools {

// One directory record and its stored bytes, exactly as they go into the file.
struct RecordLayout {
    std::vector<std::uint8_t> name;  // stored name bytes (add the zero yourself)
    std::uint32_t method = 0;
    std::uint32_t size = 0;
    std::vector<std::uint8_t> stored;
    std::optional<std::uint32_t> checksum;  // default: wordXor of `stored`
};

// Header, records in order, data in the same order. False with a reason when
// a name is too long or the archive would pass 4 GiB.
bool layoutPack(const std::vector<RecordLayout>& records, std::vector<std::uint8_t>& archive, std::string& error);

struct PackInput {
    std::string name;  // entry name, stored with its terminating zero
    std::span<const std::uint8_t> bytes;
};

struct PackOptions {
    bool store = false;  // keep every entry as it is instead of compressing it
    int blockDigit = 9;  // compression block size, 1..9 (× 100000 bytes)
};

// Compresses (or stores) every file and lays the pack out. An entry that
// compression shrinks by less than a sixteenth is stored as it is. Each
// compressed entry is unpacked again and compared before it is accepted.
// False with a reason naming the entry on any failure.
bool buildPack(const std::vector<PackInput>& files, const PackOptions& options, std::vector<std::uint8_t>& archive,
               std::string& error);

}  // namespace tools
