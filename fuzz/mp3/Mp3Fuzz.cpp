// Feeds any byte sequence to Mp3Stream as a memory stream and decodes every
// frame it finds, rewinding once as the player does at the end of its data.
// Seed it with the compliance streams:
//   mp3_fuzz corpus/ ../shared/conformance/mp3-iso
#include "Mp3Stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Mp3Stream stream;
    if (!stream.open("Mem", true, static_cast<std::uint32_t>(size), data)) return 0;
    std::vector<std::int16_t> output(Mp3Stream::kMaxFrameSamples);
    for (int pass = 0; pass < 2; ++pass) {
        int frames = 0;
        do {
            stream.decodeFrame(output.data());
        } while (stream.nextFrame() == 1 && ++frames < 2000);
        stream.rewind();
    }
    return 0;
}
