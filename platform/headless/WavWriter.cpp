#include "platform/headless/WavWriter.h"

#include "platform/AudioDevice.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <vector>

namespace platform {

WavWriter::~WavWriter() { close(); }

namespace {

void putLittle(std::uint8_t* at, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The 44-byte RIFF header of 44100 Hz 16-bit stereo PCM with `dataBytes` of samples.
std::array<std::uint8_t, 44> wavHeader(std::uint32_t dataBytes)
{
    constexpr std::uint32_t blockAlign = AudioDevice::kChannels * 2;
    std::array<std::uint8_t, 44> header{};
    std::memcpy(&header[0], "RIFF", 4);
    putLittle(&header[4], 36 + dataBytes, 4);
    std::memcpy(&header[8], "WAVEfmt ", 8);
    putLittle(&header[16], 16, 4);
    putLittle(&header[20], 1, 2);  // PCM
    putLittle(&header[22], AudioDevice::kChannels, 2);
    putLittle(&header[24], AudioDevice::kRate, 4);
    putLittle(&header[28], AudioDevice::kRate * blockAlign, 4);
    putLittle(&header[32], blockAlign, 2);
    putLittle(&header[34], 16, 2);
    std::memcpy(&header[36], "data", 4);
    putLittle(&header[40], dataBytes, 4);
    return header;
}

}  // namespace

bool WavWriter::open(const std::string& path, std::string& error)
{
    close();
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    dataBytes_ = 0;
    failed_ = false;
    const auto header = wavHeader(0);
    failed_ = std::fwrite(header.data(), 1, header.size(), file_) != header.size();
    return true;
}

void WavWriter::write(const std::int16_t* samples, std::size_t frames)
{
    if (!file_ || failed_) return;
    const std::size_t count = frames * AudioDevice::kChannels;
    if constexpr (std::endian::native == std::endian::little) {
        failed_ = std::fwrite(samples, 2, count, file_) != count;
    } else {
        std::vector<std::uint8_t> bytes(count * 2);
        for (std::size_t i = 0; i < count; ++i) putLittle(&bytes[2 * i], static_cast<std::uint16_t>(samples[i]), 2);
        failed_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
    }
    dataBytes_ += count * 2;
}

bool WavWriter::close()
{
    if (!file_) return !failed_;
    // A RIFF size field holds 32 bits: a longer recording keeps its samples
    // but the header caps the length it announces.
    const auto header = wavHeader(static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes_, 0xFFFFFFFFu - 36)));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace platform
