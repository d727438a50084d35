// Feeds arbitrary bytes to the object reader as a pack entry of exactly that
// size (no zero padding, so any read past the end is caught), with the trace
// on so its formatting is exercised too.
#include <ObjectFileReader.h>
#include <ObjectTrace.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static std::FILE* sink = [] {
        std::FILE* out = std::fopen("/dev/null", "w");
        setObjectTrace(out);
        return out;
    }();
    (void)sink;
    if (size > 0xFFFFFFFFu) return 0;
    PackEntry entry;
    entry.name = "fuzz.lwo";
    entry.bytes.assign(data, data + size);
    entry.size = std::uint32_t(size);
    entry.present = true;
    SceneLists lists;
    loadObjectFile(entry, lists);
    return 0;
}
