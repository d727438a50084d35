#include "platform/headless/WavWriter.h"

#include "formats/Wav.h"
#include "platform/AudioDevice.h"

#include <bit>
#include <cerrno>
#include <cstring>

namespace platform {

WavWriter::~WavWriter() { close(); }

namespace {

formats::Bytes wavHeader(std::uint64_t dataBytes)
{
    return formats::wavHeader(AudioDevice::kRate, AudioDevice::kChannels, dataBytes);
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
        formats::Bytes bytes;
        formats::appendPcm16le(bytes, samples, count);
        failed_ = std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size();
    }
    dataBytes_ += count * 2;
}

bool WavWriter::close()
{
    if (!file_) return !failed_;
    const auto header = wavHeader(dataBytes_);
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), file_) != header.size())
        failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

}  // namespace platform
