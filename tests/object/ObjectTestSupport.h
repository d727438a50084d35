// Helpers shared by the object tests: pack entries made from bytes.
#pragma once

#include <ObjectFileReader.h>
#include <PackEntry.h>

#include <cstdint>
#include <string>
#include <vector>

inline PackEntry makeEntry(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    PackEntry entry;
    entry.name = name;
    entry.size = std::uint32_t(bytes.size());
    entry.bytes = bytes;
    entry.bytes.resize(bytes.size() + PackEntry::kZeroPadding, 0);
    entry.present = true;
    return entry;
}

inline bool loadBytes(SceneLists& lists, const std::vector<std::uint8_t>& bytes, const std::string& name = "test.lwo")
{
    return loadObjectFile(makeEntry(name, bytes), lists);
}
