// Any bytes as an MP3 held in memory: the tag, the frame search and header
// checks, and the Layer III decoder over the first frames, then a rewind and
// the first frame again, as the player starts over at the end of its data. Only the first
// frames are decoded, so that every input stays cheap; the decoder's state
// after them is reached by the fuzzer through the frames it mutates. The
// frames from the start of the input on are then decoded by every filterbank
// build the processor runs, which must agree bit for bit.
#include "audio/Mp3Stream.h"
#include "audio/internal/Layer3Decoder.h"
#include "audio/internal/Layer3Filterbank.h"
#include "fuzz/FuzzInputs.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

constexpr int kFramesDecoded = 6;

// Decodes the frames that follow one another from the start of the input,
// each cut to the bytes there are, with every filterbank build side by side.
void compareFilterbanks(FuzzInput input)
{
    using audio::FilterbankPath;
    constexpr FilterbankPath kPaths[] = {FilterbankPath::Portable, FilterbankPath::Sse2, FilterbankPath::Avx2};
    std::vector<audio::Layer3Decoder> decoders;
    for (const FilterbankPath path : kPaths) {
        if (audio::layer3::filterbankPathRuns(path)) decoders.emplace_back(path);
    }
    audio::Mp3Stream probe;
    std::vector<std::int16_t> first(audio::Mp3Stream::kMaxFrameSamples);
    std::vector<std::int16_t> other(audio::Mp3Stream::kMaxFrameSamples);
    std::size_t offset = 0;
    for (int frame = 0; frame < kFramesDecoded && offset + 4 <= input.size(); ++frame) {
        const std::uint32_t word = std::uint32_t(input[offset]) << 24 | std::uint32_t(input[offset + 1]) << 16 |
                                   std::uint32_t(input[offset + 2]) << 8 | input[offset + 3];
        if (!probe.parseHeader(word) || probe.layer() != 3) return;
        const std::size_t size = std::min(std::size_t(probe.frameDataSize()), input.size() - offset - 4);
        const std::span body(input.data() + offset + 4, size);
        const int count = decoders[0].decodeFrame(probe.frameHeader(), body, first.data());
        for (std::size_t d = 1; d < decoders.size(); ++d) {
            decoders[d].decodeFrame(probe.frameHeader(), body, other.data());
            if (!std::equal(first.begin(), first.begin() + count, other.begin())) __builtin_trap();
        }
        offset += 4 + size;
    }
}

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
    compareFilterbanks(input);
}
