// Test fixtures for the MP3 tests: frames built in code, a bit writer for
// side information, and file loading.
#pragma once

#include "audio/Mp3Stream.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mp3test {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t header(int versionBits, int layerBits, int bitrateIndex, int rateCode, int mode,
                            bool padding = false, bool crc = false)
{
    return 0xFFE00000u | std::uint32_t(versionBits) << 19 | std::uint32_t(layerBits) << 17 | (crc ? 0u : 1u) << 16 |
           std::uint32_t(bitrateIndex) << 12 | std::uint32_t(rateCode) << 10 | (padding ? 1u : 0u) << 9 |
           std::uint32_t(mode) << 6;
}

constexpr int kMpeg1 = 3;
constexpr int kMpeg2 = 2;
constexpr int kLayer3 = 1;
constexpr int kLayer2 = 2;

// Bytes a frame with this header takes, header included.
inline int frameBytes(std::uint32_t word)
{
    audio::Mp3Stream probe;
    return probe.parseHeader(word) ? probe.frameDataSize() + 4 : 0;
}

// A frame whose body is all zeros: for Layer III, side information with
// nothing coded, which decodes to silence.
inline Bytes zeroFrame(std::uint32_t word)
{
    Bytes frame(static_cast<std::size_t>(frameBytes(word)), 0);
    for (int i = 0; i < 4; ++i) frame[static_cast<std::size_t>(i)] = std::uint8_t(word >> (24 - 8 * i));
    return frame;
}

inline void append(Bytes& to, const Bytes& from) { to.insert(to.end(), from.begin(), from.end()); }

// Writes fields most significant bit first.
class BitWriter {
public:
    explicit BitWriter(Bytes& bytes, std::size_t startByte) : bytes_(bytes), position_(startByte * 8) {}

    void put(std::uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            const std::size_t byte = position_ / 8;
            const int shift = 7 - int(position_ % 8);
            if ((value >> i) & 1) {
                bytes_[byte] = std::uint8_t(bytes_[byte] | (1u << shift));
            } else {
                bytes_[byte] = std::uint8_t(bytes_[byte] & ~(1u << shift));
            }
            ++position_;
        }
    }

private:
    Bytes& bytes_;
    std::size_t position_;
};

inline Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string conformancePath(const std::string& name)
{
    return std::string(SORVANEL_TEST_DATA "/mp3-iso/") + name;
}

// Decodes every frame of a memory stream into interleaved stereo samples.
inline std::vector<std::int16_t> decodeAll(audio::Mp3Stream& stream)
{
    std::vector<std::int16_t> samples;
    std::vector<std::int16_t> frame(audio::Mp3Stream::kMaxFrameSamples);
    do {
        const int count = stream.frameOutputSamples();
        stream.decodeFrame(frame.data());
        samples.insert(samples.end(), frame.begin(), frame.begin() + count);
    } while (stream.nextFrame() == 1);
    return samples;
}

}  // namespace mp3test
