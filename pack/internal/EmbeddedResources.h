// Numbered data blobs linked into the program, the stand-in for resources of
// the program module. A program (or test) registers its blobs at start-up;
// the pack reader's resource mode looks them up by number and type.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pack {

// Adds or replaces the blob with this number and type. The bytes are
// borrowed: they must outlive every look-up (static data in practice).
void registerEmbeddedResource(std::uint16_t id, std::string_view type, std::span<const std::uint8_t> bytes);
void unregisterEmbeddedResource(std::uint16_t id, std::string_view type);
std::optional<std::span<const std::uint8_t>> findEmbeddedResource(std::uint16_t id, std::string_view type);

// Registers a blob from a static initialiser:
//   static const EmbeddedResource pack(101, "XBQ", kPackBytes);
struct EmbeddedResource {
    EmbeddedResource(std::uint16_t id, std::string_view type, std::span<const std::uint8_t> bytes)
    {
        registerEmbeddedResource(id, type, bytes);
    }
};

}  // namespace pack
