// Any bytes as an object file: a pack entry of exactly that size (no zero
// padding, so any read past the end is caught), read with the trace on so
// that its formatting is exercised too.
#include "FuzzInputs.h"

#include <ObjectFileReader.h>
#include <ObjectTrace.h>

#include <cstdio>

void fuzzObject(FuzzInput input)
{
    static std::FILE* const sink = [] {
        std::FILE* out = std::fopen("/dev/null", "w");
        setObjectTrace(out);
        return out;
    }();
    (void)sink;
    if (input.size() > 0xFFFFFFFFu) return;
    PackEntry entry;
    entry.name = "fuzz.lwo";
    entry.bytes.assign(input.begin(), input.end());
    entry.size = std::uint32_t(input.size());
    entry.present = true;
    SceneLists lists;
    loadObjectFile(entry, lists);
}
