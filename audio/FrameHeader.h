// The MPEG audio frame header: filled by Mp3Stream's header parser, read by
// the Layer III decoder, which needs nothing else of the stream.
#pragma once

#include <cstdint>

namespace audio {

// The fields of one frame header and the frame's layout they imply.
struct FrameHeader {
    static constexpr int kCrcPresent = 2;
    static constexpr int kPadding = 4;

    std::uint32_t word = 0;  // the four header bytes, first byte highest
    int versionIndex = 0;    // 0 MPEG-1, 1 MPEG-2
    int layer = 0;           // 2 or 3
    int bitrateIndex = 0;
    int sampleRateIndex = 0;  // 0-2 MPEG-1, 3-5 MPEG-2
    int mode = 0;             // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int modeExtension = 0;
    int emphasis = 0;
    int channels = 0;
    int flags = 0;          // kCrcPresent, kPadding
    int frameDataSize = 0;  // bytes after the header word
    int mainDataBytes = 0;  // Layer III: bytes after the CRC and side information
};

}  // namespace audio
