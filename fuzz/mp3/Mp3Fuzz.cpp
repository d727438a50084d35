// Any bytes as an MP3 held in memory: the tag, the frame search and header
// checks, and the Layer III decoder over the first frames, then a rewind and
// the first frame again, as the player starts over at the end of its data. Only the first
// frames are decoded, so that every input stays cheap; the decoder's state
// after them is reached by the fuzzer through the frames it mutates.
#include "audio/Mp3Stream.h"
#include "fuzz/FuzzInputs.h"

#include <vector>

namespace {

constexpr int kFramesDecoded = 6;

}  // namespace

void fuzzMp3(FuzzInput input)
{
    if (input.size() > 0xFFFFFFFFu) return;
    audio::Mp3Stream stream;
    if (!stream.open("Mem", true, static_cast<std::uint32_t>(input.size()), input.data())) return;
    std::vector<std::int16_t> output(audio::Mp3Stream::kMaxFrameSamples);
    int frames = 0;
    do {
        stream.decodeFrame(output.data());
    } while (++frames < kFramesDecoded && stream.nextFrame() == 1);
    stream.rewind();
    stream.decodeFrame(output.data());
}
