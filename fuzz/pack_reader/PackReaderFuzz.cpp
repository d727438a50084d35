// Any bytes as an archive image: the directory walk, every record's checks
// and unpacking, and the reader's look-ups must stay inside the image.
#include "EmbeddedResources.h"
#include "FuzzInputs.h"
#include "PackFormat.h"
#include "QOR_File.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

void fuzzPackReader(FuzzInput image)
{
    std::vector<std::string> names = {"a", "data.txt", ""};
    PackDirectory directory;
    if (directory.open(image)) {
        PackRecord record;
        std::vector<std::uint8_t> bytes;
        while (directory.next(record)) {
            const EntryError error = loadEntryBytes(image, directory.dataStart(), record, bytes);
            if (error == EntryError::None && bytes.size() != std::size_t{record.size} + PackEntry::kZeroPadding)
                std::abort();
            if (names.size() < 8) names.emplace_back(record.name.begin(), record.name.end());
        }
    }

    registerEmbeddedResource(1, "XBQ", image);
    PackReader reader(nullptr);
    const std::uint16_t id = 1;
    if (reader.openSource(PackResource, &id)) {
        for (const auto& name : names) reader.preload(name.c_str());
        reader.releaseSource();
        for (const auto& name : names) {
            const PackEntry* entry = reader.find(name);
            if (entry && entry->present && entry->bytes.size() != std::size_t{entry->size} + PackEntry::kZeroPadding)
                std::abort();
        }
        reader.releaseEntries();
    }
    unregisterEmbeddedResource(1, "XBQ");
}
