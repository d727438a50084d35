// Any bytes as an archive image: the directory walk, every record's checks
// and unpacking, and the reader's look-ups must stay inside the image.
#include "fuzz/FuzzInputs.h"
#include "pack/PackFormat.h"
#include "pack/internal/EmbeddedResources.h"
#include "pack/internal/QOR_File.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

void fuzzPackReader(FuzzInput image)
{
    std::vector<std::string> names = {"a", "data.txt", ""};
    pack::PackDirectory directory;
    if (directory.open(image)) {
        pack::PackRecord record;
        std::vector<std::uint8_t> bytes;
        while (directory.next(record)) {
            const pack::EntryError error = pack::loadEntryBytes(image, directory.dataStart(), record, bytes);
            if (error == pack::EntryError::None &&
                bytes.size() != std::size_t{record.size} + pack::PackEntry::kZeroPadding)
                std::abort();
            if (names.size() < 8) names.emplace_back(record.name.begin(), record.name.end());
        }
    }

    pack::registerEmbeddedResource(1, "XBQ", image);
    pack::PackReader reader(nullptr);
    const std::uint16_t id = 1;
    if (reader.openSource(pack::PackResource, &id)) {
        for (const auto& name : names) reader.preload(name.c_str());
        reader.releaseSource();
        for (const auto& name : names) {
            const pack::PackEntry* entry = reader.find(name);
            if (entry && entry->present &&
                entry->bytes.size() != std::size_t{entry->size} + pack::PackEntry::kZeroPadding)
                std::abort();
        }
        reader.releaseEntries();
    }
    pack::unregisterEmbeddedResource(1, "XBQ");
}
