// Helpers shared by the object tests: pack entries made from bytes.
#pragma once

#include "object/ObjectFileReader.h"
#include "pack/PackEntry.h"

#include <cstdint>
#include <string>
#include <vector>

inline pack::PackEntry makeEntry(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    return pack::PackEntry::holding(name, bytes);
}

inline bool loadBytes(object::SceneLists& lists, const std::vector<std::uint8_t>& bytes,
                      const std::string& name = "test.lwo")
{
    return object::loadObjectFile(makeEntry(name, bytes), lists);
}
