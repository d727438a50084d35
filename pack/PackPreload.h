// Reads a pack file and loads (checks and unpacks) the requested entries on
// threads of its own, leaving one core free, so the work overlaps what the
// program does meanwhile, such as making its GL context. The program's entry starts it as soon as it
// knows the pack's path; ResourcePack::open(PackPreload&) takes the result.
#pragma once

#include "pack/PackEntry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace pack {

class PackReader;

class PackPreload {
public:
    // Called on a loading thread with each entry that loaded, as soon as it
    // has: work that only needs the entry's bytes can start there.
    using EntryLoaded = std::function<void(const PackEntry&)>;

    // Starts at once. `names` must stay valid until take() returns.
    PackPreload(std::string packPath, const char* const* names, std::uint32_t nameCount, EntryLoaded entryLoaded = {});
    ~PackPreload();
    PackPreload(const PackPreload&) = delete;
    PackPreload& operator=(const PackPreload&) = delete;

    // Waits for the work. The reader holding an entry for every requested
    // name, present or not, with its source released; null when the file
    // could not be read. Null on any later call.
    std::unique_ptr<PackReader> take();

private:
    void load();

    std::string path_;
    const char* const* names_;
    std::uint32_t nameCount_;
    EntryLoaded entryLoaded_;
    std::unique_ptr<PackReader> reader_;
    bool opened_ = false;
    bool loaded_ = false;
    std::thread thread_;
};

}  // namespace pack
