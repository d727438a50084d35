// The pack reader (module QOR_File): opens a source — an archive file, an
// archive linked into the program, a folder of loose files, or nothing —
// loads the requested entries into memory, checked and unpacked, and answers
// look-ups by name. Owned by ResourcePack, which forwards to it.
#pragma once

#include "engine/Engine.h"
#include "pack/PackEntry.h"
#include "pack/PackSource.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

class PackReader {
public:
    explicit PackReader(engine::Engine* engine) : engine_(engine) {}

    // Starts an empty entry list and opens the source. False when the file
    // or resource cannot be had, or the mode is unknown.
    bool openSource(int mode, const void* source);
    // Appends an entry for `name` and loads it (no source: does nothing).
    void preload(const char* name);
    // The same for each of `names` in turn, with the entries checked and
    // unpacked several at a time on threads of their own: the result is
    // exactly that of calling preload for each. `entryLoaded`, when set, is
    // called on the loading thread with each entry that loaded. The threads
    // leave `coresLeft` of the machine's cores to the rest of the program
    // (always one thread at least).
    void preloadAll(const char* const* names, std::uint32_t count,
                    const std::function<void(const PackEntry&)>& entryLoaded = {}, unsigned coresLeft = 0);
    // Looks `name` up in the archive image and loads the first matching
    // record into `entry`. False when it is missing or fails a check.
    bool readEntry(const char* name, PackEntry& entry) const;
    void releaseSource();
    bool allPresent() const;
    // The first requested entry that did not load, or null.
    const PackEntry* firstAbsent() const;
    void releaseEntries();

    // The first entry whose requested name begins with `name`, ASCII case
    // ignored; null when there is none.
    const PackEntry* find(std::string_view name) const;
    std::uint32_t count() const { return static_cast<std::uint32_t>(entries_.size()); }
    engine::Engine* engine() const { return engine_; }

private:
    void load(PackEntry& entry) const;
    bool readLooseFile(const char* name, PackEntry& entry) const;

    std::vector<std::unique_ptr<PackEntry>> entries_;
    bool fromArchive_ = false;
    std::vector<std::uint8_t> fileImage_;  // the archive file's bytes (file mode)
    std::span<const std::uint8_t> image_;  // the archive image in use (file or resource)
    std::string directory_;                // loose-file mode
    bool looseFiles_ = false;
    engine::Engine* engine_ = nullptr;
};

}  // namespace pack
