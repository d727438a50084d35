// Any bytes as an object file: a pack entry of exactly that size (no zero
// padding, so any read past the end is caught), read with the trace on so
// that its formatting is exercised too.
#include "fuzz/FuzzInputs.h"
#include "object/ObjectFileReader.h"
#include "object/ObjectTrace.h"

#include <cstdio>

void fuzzObject(FuzzInput input)
{
    static std::FILE* const sink = [] {
        std::FILE* out = std::fopen("/dev/null", "w");
        object::setObjectTrace(out);
        return out;
    }();
    (void)sink;
    if (input.size() > 0xFFFFFFFFu) return;
    pack::PackEntry entry;
    entry.name = "fuzz.lwo";
    entry.bytes.assign(input.begin(), input.end());
    entry.size = std::uint32_t(input.size());
    entry.present = true;
    object::SceneLists lists;
    object::loadObjectFile(entry, lists);
}
