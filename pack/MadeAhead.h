// What a loading thread made from an entry's bytes ahead of its use (a
// decoded picture, a module read), kept by entry until the render thread's
// load finds or takes it. Kept by the picture and audio subsystems; any
// thread.
#pragma once

#include "pack/PackEntry.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace pack {

template <typename Made>
class MadeAheadStore {
public:
    void keep(const PackEntry& entry, std::shared_ptr<Made> made)
    {
        const std::lock_guard lock(mutex_);
        kept_.push_back({&entry, entry.data(), entry.size, std::move(made)});
    }

    // What was made from this entry and these bytes, still kept for others.
    std::shared_ptr<Made> find(const PackEntry& entry)
    {
        const std::lock_guard lock(mutex_);
        const auto found = keptFor(entry);
        return found == kept_.end() ? nullptr : found->made;
    }

    // The same, no longer kept.
    std::shared_ptr<Made> take(const PackEntry& entry)
    {
        const std::lock_guard lock(mutex_);
        const auto found = keptFor(entry);
        if (found == kept_.end()) return nullptr;
        std::shared_ptr<Made> made = std::move(found->made);
        kept_.erase(found);
        return made;
    }

    void clear()
    {
        const std::lock_guard lock(mutex_);
        kept_.clear();
    }

private:
    struct Kept {
        const PackEntry* entry;
        const std::uint8_t* data;
        std::uint32_t size;
        std::shared_ptr<Made> made;
    };

    auto keptFor(const PackEntry& entry)
    {
        return std::find_if(kept_.begin(), kept_.end(), [&entry](const Kept& kept) {
            return kept.entry == &entry && kept.data == entry.data() && kept.size == entry.size;
        });
    }

    std::mutex mutex_;
    std::vector<Kept> kept_;
};

}  // namespace pack
