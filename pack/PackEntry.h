// One loaded entry of the resource pack: its requested name and its bytes,
// followed by at least 600 zero bytes so text readers may run a little past
// the end. Owned by the ResourcePack; valid until the pack is closed.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pack {

struct PackEntry {
    static constexpr std::uint32_t kZeroPadding = 600;

    std::string name;                 // as requested, not as stored
    std::vector<std::uint8_t> bytes;  // size + kZeroPadding bytes; empty while absent
    std::uint32_t size = 0;
    bool present = false;

    const std::uint8_t* data() const { return present ? bytes.data() : nullptr; }

    // A present entry holding `contents`, padded: for bytes that come from
    // memory or a loose file rather than from the pack.
    static PackEntry holding(std::string name, std::vector<std::uint8_t> contents)
    {
        PackEntry entry;
        entry.name = std::move(name);
        entry.size = static_cast<std::uint32_t>(contents.size());
        contents.resize(contents.size() + kZeroPadding, 0);
        entry.bytes = std::move(contents);
        entry.present = true;
        return entry;
    }
};

}  // namespace pack
