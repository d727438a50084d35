#include "formats/Wav.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace formats {

Bytes wavHeader(int sampleRate, int channels, std::uint64_t dataBytes)
{
    const auto size = static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
    const auto rate = static_cast<std::uint32_t>(sampleRate);
    const auto blockAlign = static_cast<unsigned>(channels) * 2;
    ByteWriter w;
    w.text("RIFF");
    w.u32le(36 + size);
    w.text("WAVEfmt ");
    w.u32le(16);
    w.u16le(1);  // PCM
    w.u16le(static_cast<unsigned>(channels));
    w.u32le(rate);
    w.u32le(rate * blockAlign);
    w.u16le(blockAlign);
    w.u16le(16);
    w.text("data");
    w.u32le(size);
    return w.take();
}

void appendPcm16le(Bytes& to, const std::int16_t* samples, std::size_t count)
{
    const std::size_t start = to.size();
    to.resize(start + 2 * count);
    std::uint8_t* bytes = to.data() + start;
    if constexpr (std::endian::native == std::endian::little) {
        if (count != 0) std::memcpy(bytes, samples, 2 * count);
    } else {
        for (std::size_t i = 0; i < count; ++i) {
            const auto value = static_cast<std::uint16_t>(samples[i]);
            bytes[2 * i] = static_cast<std::uint8_t>(value);
            bytes[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
        }
    }
}

}  // namespace formats
