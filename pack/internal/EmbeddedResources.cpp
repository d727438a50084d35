/*
 * Keeps one process-wide map from a number and type string to a span of bytes, guarded by a single
 * mutex. Registering, removing and looking up each build the pair key and do one map operation
 * under that lock. The map holds spans, not copies of the blobs, so the bytes stay with whoever
 * registered them.
 */
#include "pack/internal/EmbeddedResources.h"

#include <map>
#include <mutex>
#include <utility>

namespace pack {

namespace {

using ResourceKey = std::pair<std::uint16_t, std::string>;

struct ResourceTable {
    std::mutex mutex;
    std::map<ResourceKey, std::span<const std::uint8_t>> blobs;
};

// Built on first use, so static registrars in any translation unit work.
ResourceTable& table()
{
    static ResourceTable instance;
    return instance;
}

}  // namespace

void registerEmbeddedResource(std::uint16_t id, std::string_view type, std::span<const std::uint8_t> bytes)
{
    ResourceTable& resources = table();
    std::lock_guard lock(resources.mutex);
    resources.blobs[ResourceKey(id, std::string(type))] = bytes;
}

void unregisterEmbeddedResource(std::uint16_t id, std::string_view type)
{
    ResourceTable& resources = table();
    std::lock_guard lock(resources.mutex);
    resources.blobs.erase(ResourceKey(id, std::string(type)));
}

std::optional<std::span<const std::uint8_t>> findEmbeddedResource(std::uint16_t id, std::string_view type)
{
    ResourceTable& resources = table();
    std::lock_guard lock(resources.mutex);
    const auto found = resources.blobs.find(ResourceKey(id, std::string(type)));
    if (found == resources.blobs.end()) return std::nullopt;
    // The span is copied out under the lock, so replacing or erasing the map entry later doesn't
    // change what the caller holds.
    return found->second;
}

}  // namespace pack
