// The resource pack the program holds: opens the pack once with the list of
// every entry it needs (or takes a PackPreload's entries), reports a missing
// or damaged pack (and the first entry at fault) in a message box, and hands
// out entries by name until close. Used by every content loader.
#pragma once

#include "engine/Engine.h"
#include "pack/PackEntry.h"
#include "pack/PackPreload.h"
#include "pack/PackSource.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace pack {

class PackReader;

class ResourcePack {
public:
    static constexpr const char* kCaption = "QORGL exception";
    static constexpr const char* kNotPresentMessage = "Data not present error, maybe error in file.";
    static constexpr const char* kIntegrityMessage = "Data integrity error or file(s) not present";

    explicit ResourcePack(engine::Engine* engine = nullptr);
    ~ResourcePack();

    // Opens the source (PackSourceMode), loads the `nameCount` names in
    // order and releases the source. On any failure: a message box, close,
    // false. Every entry is present after a true result.
    bool open(int mode, const void* source, const char* const* names, std::uint32_t nameCount);
    // The same for the pack file and names the preload was started with:
    // waits for its work and takes its entries.
    bool open(PackPreload& preload);
    // The first entry whose name begins with `name` (ASCII case ignored), or
    // null. Valid until close.
    const PackEntry* find(std::string_view name) const;
    void close();
    std::uint32_t count() const;

private:
    bool openFailed();
    bool allEntriesLoaded();
    void report(const char* text) const;

    engine::Engine* engine_;
    std::unique_ptr<PackReader> reader_;
};

}  // namespace pack
