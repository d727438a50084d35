/*
 * Opens one source at a time and fills a list of entries from it. openSource sets the mode flags
 * and the archive image or folder; preloadAll then appends named entries and has several threads
 * run load on them, which picks the archive or the loose-file path by those flags. Worker threads
 * only read the source and write to the entry they took, so the source must not be reopened or
 * released during a preload. Loaded entries own their bytes and outlast releaseSource.
 */
#include "pack/internal/QOR_File.h"

#include "pack/PackFormat.h"
#include "pack/internal/EmbeddedResources.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace pack {

namespace {

// Reads a whole regular file into a zero-filled block of its length plus
// `padding` bytes. False when it cannot be opened, is not a regular file, is
// longer than a 32-bit size, or cannot be read whole.
bool readWholeFile(const std::string& path, std::size_t padding, std::vector<std::uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    struct stat info {};
    // The S_ISREG test matters because fopen can succeed on a directory in read mode.
    bool ok = fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode) && std::fseek(file, 0, SEEK_END) == 0;
    const long length = ok ? std::ftell(file) : -1;
    ok = ok && length >= 0 && static_cast<unsigned long>(length) <= UINT32_MAX && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        try {
            // With a 10-byte file and padding 4 the block is 14 bytes; fread fills the first 10
            // and the last 4 stay zero.
            bytes.assign(static_cast<std::size_t>(length) + padding, 0);
            ok =
                std::fread(bytes.data(), 1, static_cast<std::size_t>(length), file) == static_cast<std::size_t>(length);
            if (ok) bytes.resize(static_cast<std::size_t>(length) + padding);
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    std::fclose(file);
    if (!ok) bytes.clear();
    return ok;
}

// Entries are loaded by at most this many threads at once, the caller's included.
constexpr std::size_t kMaxLoadThreads = 4;

int lowerAscii(int c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

bool beginsWith(std::string_view name, std::string_view prefix)
{
    if (prefix.size() > name.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lowerAscii(static_cast<unsigned char>(name[i])) != lowerAscii(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

}  // namespace

bool PackReader::openSource(int mode, const void* source)
{
    entries_.clear();
    releaseSource();
    fromArchive_ = false;
    looseFiles_ = false;
    switch (mode) {
    case PackFile:
        // Set before the checks, so after a failed open preloadAll still appends entries and
        // firstAbsent can report them, unlike NoSource, where nothing is appended.
        fromArchive_ = true;
        if (!source || !readWholeFile(static_cast<const char*>(source), 0, fileImage_)) return false;
        // A view into fileImage_, so that vector must not change while image_ is in use.
        image_ = fileImage_;
        return true;
    case PackResource: {
        fromArchive_ = true;
        if (!source) return false;
        const auto found = findEmbeddedResource(*static_cast<const std::uint16_t*>(source), "XBQ");
        if (!found) return false;
        image_ = *found;
        return true;
    }
    case LooseFiles:
        looseFiles_ = true;
        directory_ = source ? static_cast<const char*>(source) : "";
        return true;
    case NoSource: return true;
    default: return false;
    }
}

void PackReader::preload(const char* name) { preloadAll(&name, 1); }

void PackReader::preloadAll(const char* const* names, std::uint32_t count,
                            const std::function<void(const PackEntry&)>& entryLoaded, unsigned coresLeft)
{
    if ((!fromArchive_ && !looseFiles_) || !names) return;
    // Loading starts here, leaving earlier entries alone. All new entries are appended before any
    // thread starts, since growing the vector would invalidate what the threads read.
    const std::size_t first = entries_.size();
    for (std::uint32_t i = 0; i < count; ++i) {
        auto entry = std::make_unique<PackEntry>();
        entry->name = names[i] ? names[i] : "";
        entries_.push_back(std::move(entry));
    }
    // Each thread takes the next entry not yet taken until none is left.
    std::atomic<std::size_t> next{first};
    const auto loadRemaining = [this, &next, &entryLoaded] {
        // The atomic increment gives each index to one thread. With 3 old entries and 2 new ones,
        // indices 3 and 4 are loaded and any later value ends a loop.
        for (std::size_t at = next++; at < entries_.size(); at = next++) {
            PackEntry& entry = *entries_[at];
            load(entry);
            if (entry.present && entryLoaded) entryLoaded(entry);
        }
    };
    const unsigned cores = std::thread::hardware_concurrency();
    // With 8 cores, 2 left free and 10 names, this is min(10, 6, 4) = 4: three helpers and the
    // caller. An unknown core count is reported as 0 and gives one thread.
    const std::size_t threads =
        std::min<std::size_t>({count, cores > coresLeft ? cores - coresLeft : 1u, kMaxLoadThreads});
    const std::size_t helpersWanted = threads > 1 ? threads - 1 : 0;
    std::vector<std::thread> helpers;
    for (std::size_t i = 0; i < helpersWanted; ++i) {
        try {
            helpers.emplace_back(loadRemaining);
        } catch (const std::system_error&) {
            break;  // the threads already running and this one do the rest
        }
    }
    loadRemaining();
    // The helpers use this function's locals by reference, so they must finish before it returns.
    for (std::thread& helper : helpers) helper.join();
}

void PackReader::load(PackEntry& entry) const
{
    entry.present = fromArchive_ ? readEntry(entry.name.c_str(), entry) : readLooseFile(entry.name.c_str(), entry);
    // A failed load may have left partial data behind.
    if (!entry.present) entry.bytes.clear();
}

bool PackReader::readEntry(const char* name, PackEntry& entry) const
{
    // The directory cursor is local to the call, so threads can search the same image at once.
    PackDirectory directory;
    if (!directory.open(image_)) return false;
    PackRecord record;
    while (directory.next(record)) {
        if (!directoryNameMatches(record.name, name)) continue;
        // Only the first record of a name counts, even when it is damaged.
        if (loadEntryBytes(image_, directory.dataStart(), record, entry.bytes) != EntryError::None) return false;
        entry.size = record.size;
        return true;
    }
    return false;
}

bool PackReader::readLooseFile(const char* name, PackEntry& entry) const
{
    std::string path = directory_;
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
    if (!readWholeFile(path, PackEntry::kZeroPadding, entry.bytes)) return false;
    entry.size = static_cast<std::uint32_t>(entry.bytes.size() - PackEntry::kZeroPadding);
    return true;
}

void PackReader::releaseSource()
{
    fileImage_.clear();
    // clear alone would keep the archive's memory allocated.
    fileImage_.shrink_to_fit();
    image_ = {};
    directory_.clear();
}

// Also true when no entry was requested.
bool PackReader::allPresent() const { return firstAbsent() == nullptr; }

const PackEntry* PackReader::firstAbsent() const
{
    for (const auto& entry : entries_)
        if (!entry->present) return entry.get();
    return nullptr;
}

void PackReader::releaseEntries() { entries_.clear(); }

const PackEntry* PackReader::find(std::string_view name) const
{
    // Request order decides between several matches, and an empty name matches the first entry.
    for (const auto& entry : entries_)
        if (beginsWith(entry->name, name)) return entry.get();
    return nullptr;
}

}  // namespace pack
