#include "audio/Mp3Stream.h"

#include "pack/ByteStream.h"
#include "audio/internal/Id3Genres.h"
#include "audio/internal/Layer3Decoder.h"
#include "audio/internal/Layer3Tables.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace audio {

namespace {

constexpr std::uint32_t kSyncMask = 0xFFE00000u;
constexpr std::uint32_t kRiff = 0x52494646u;  // "RIFF"
constexpr std::uint32_t kData = 0x64617461u;  // "data"
constexpr int kSyncPass = 4096;
constexpr int kTagSize = 128;

// Side-information bytes by [versionIndex][channels - 1].
constexpr int kSideInfoSize[2][2] = {{17, 32}, {9, 17}};

template <std::size_t N>
void readTagField(pack::ByteStream& input, std::array<char, N>& field)
{
    field.fill(0);
    input.readBytes(field.data(), 1, N - 1);
}

}  // namespace

Mp3Stream::Mp3Stream() = default;

Mp3Stream::~Mp3Stream() = default;

bool Mp3Stream::open(const char* name, bool isMemory, std::uint32_t length, const void* block)
{
    close();
    if (!name) return false;
    input_ = isMemory ? pack::ByteStream::openStream(block, "rb", length, true) : pack::ByteStream::openStream(name, "rb", 0, false);
    if (!input_) return false;
    if (isMemory) {
        streamLength_ = input_->length();
    } else {
        input_->seekStream(0, SEEK_END);
        const long end = input_->tellStream();
        streamLength_ = end > 0 ? static_cast<std::uint32_t>(std::min<long>(end, std::numeric_limits<std::int32_t>::max())) : 0;
    }
    readTag();
    dataEnd_ = tagPresent_ ? streamLength_ - kTagSize : streamLength_;
    input_->seekStream(0, SEEK_SET);
    if (nextFrame() != 1) {
        input_.reset();
        return false;
    }
    if (layer_ == 3) decoder_ = std::make_unique<Layer3Decoder>(versionIndex_, sampleRateIndex_);
    return true;
}

void Mp3Stream::close()
{
    decoder_.reset();
    input_.reset();
}

void Mp3Stream::rewind()
{
    if (input_) input_->seekStream(0, SEEK_SET);
}

void Mp3Stream::readTag()
{
    title_.fill(0);
    artist_.fill(0);
    album_.fill(0);
    year_.fill(0);
    comment_.fill(0);
    genreName_.fill(0);
    genre_ = 0;
    tagPresent_ = false;
    if (streamLength_ < kTagSize || input_->seekStream(static_cast<long>(streamLength_) - kTagSize, SEEK_SET) != 0) {
        return;
    }
    char magic[3] = {};
    if (input_->readBytes(magic, 1, 3) != 3 || std::memcmp(magic, "TAG", 3) != 0) return;
    tagPresent_ = true;
    readTagField(*input_, title_);
    readTagField(*input_, artist_);
    readTagField(*input_, album_);
    readTagField(*input_, year_);
    readTagField(*input_, comment_);
    const int genre = input_->getByte();
    genre_ = genre < 0 ? 0 : genre;
    const std::string_view name = id3::genreName(genre_);
    std::copy(name.begin(), name.end(), genreName_.begin());
}

std::size_t Mp3Stream::readInput(std::uint8_t* destination, std::size_t count)
{
    const long position = input_->tellStream();
    if (position < 0 || static_cast<std::uint32_t>(position) >= dataEnd_) return 0;
    count = std::min<std::size_t>(count, dataEnd_ - static_cast<std::uint32_t>(position));
    return input_->readBytes(destination, 1, count);
}

int Mp3Stream::readInputByte()
{
    std::uint8_t byte = 0;
    return readInput(&byte, 1) == 1 ? byte : -1;
}

bool Mp3Stream::readCandidate(std::uint32_t& candidate)
{
    std::uint8_t bytes[4];
    if (readInput(bytes, 4) != 4) return false;
    candidate = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
    return true;
}

// Reads up to the "data" tag of a WAVE wrapper; the chunk length after it is
// the next candidate.
bool Mp3Stream::skipToWaveData(std::uint32_t& candidate)
{
    while (candidate != kData) {
        const int byte = readInputByte();
        if (byte < 0) return false;
        candidate = candidate << 8 | static_cast<std::uint32_t>(byte);
    }
    return readCandidate(candidate);
}

// Shifts bytes in until the candidate starts with a sync word, at most one pass.
bool Mp3Stream::searchSync(std::uint32_t& candidate)
{
    for (int read = 0; read < kSyncPass; ++read) {
        const int byte = readInputByte();
        if (byte < 0) return false;
        candidate = candidate << 8 | static_cast<std::uint32_t>(byte);
        if ((candidate & kSyncMask) == kSyncMask) return true;
    }
    return true;
}

int Mp3Stream::nextFrame()
{
    if (!input_) return -1;
    std::uint32_t candidate = 0;
    if (!readCandidate(candidate)) return -1;
    while (!parseHeader(candidate)) {
        const bool found = candidate == kRiff ? skipToWaveData(candidate) : searchSync(candidate);
        if (!found) return -1;
    }
    header_ = candidate;
    if (readInput(frameBody_.data(), static_cast<std::size_t>(frameDataSize_)) != static_cast<std::size_t>(frameDataSize_)) {
        return -1;
    }
    bitByte_ = 0;
    bitOffset_ = 0;
    if (flags_ & kCrcPresent) getBits(16);
    return 1;
}

bool Mp3Stream::parseHeader(std::uint32_t candidate)
{
    const int version = (candidate >> 19) & 3;
    const int layerBits = (candidate >> 17) & 3;
    const int bitrateIndex = (candidate >> 12) & 15;
    const int rateCode = (candidate >> 10) & 3;
    if ((candidate & kSyncMask) != kSyncMask || version < 2 || (layerBits != 1 && layerBits != 2) || bitrateIndex == 0 ||
        bitrateIndex == 15 || rateCode == 3) {
        return false;
    }
    versionIndex_ = version == 3 ? 0 : 1;
    layer_ = 4 - layerBits;
    bitrateIndex_ = bitrateIndex;
    sampleRateIndex_ = 3 * versionIndex_ + rateCode;
    mode_ = (candidate >> 6) & 3;
    modeExtension_ = (candidate >> 4) & 3;
    // Emphasis 2 (reserved) is accepted too: an ISO reference stream uses it and decoding ignores emphasis.
    emphasis_ = candidate & 3;
    channels_ = mode_ == 3 ? 1 : 2;
    flags_ = ((candidate >> 16) & 1 ? 0 : kCrcPresent) | ((candidate >> 9) & 1 ? kPadding : 0);
    const int padding = (flags_ & kPadding) ? 1 : 0;
    const long rate = layer3::kSampleRates[sampleRateIndex_];
    const long bits = 144000L * bitrate();
    if (layer_ == 2) {
        frameDataSize_ = static_cast<int>(bits / rate) - 4 + padding;
        mainDataBytes_ = 0;
    } else {
        frameDataSize_ = static_cast<int>(bits / (rate * (1 + versionIndex_))) - 4 + padding;
        mainDataBytes_ = frameDataSize_ - kSideInfoSize[versionIndex_][channels_ - 1] - ((flags_ & kCrcPresent) ? 2 : 0);
    }
    return true;
}

int Mp3Stream::bitrate() const
{
    return layer3::kBitrates[versionIndex_][layer_ == 3 ? 1 : 0][bitrateIndex_];
}

int Mp3Stream::sampleRate() const
{
    return layer3::kSampleRates[sampleRateIndex_];
}

int Mp3Stream::frameOutputSamples() const
{
    if (!decoder_ || layer_ != 3) return 0;
    return versionIndex_ == 0 ? 2 * 1152 : 2 * 576;
}

int Mp3Stream::decodeFrame(std::int16_t* output)
{
    if (!decoder_ || layer_ != 3 || !output) return 0;
    return decoder_->decode(*this, output);
}

std::uint8_t Mp3Stream::bodyByte(int index) const
{
    return index >= 0 && index < kFrameBodySize ? frameBody_[static_cast<std::size_t>(index)] : 0;
}

unsigned Mp3Stream::getBits(int n)
{
    n = std::clamp(n, 0, 24 - bitOffset_);
    const std::uint32_t window = std::uint32_t{bodyByte(bitByte_)} << 16 | std::uint32_t{bodyByte(bitByte_ + 1)} << 8 |
                                 bodyByte(bitByte_ + 2);
    const std::uint32_t value = ((window << bitOffset_) & 0xFFFFFFu) >> (24 - n);
    bitByte_ += (bitOffset_ + n) / 8;
    bitOffset_ = (bitOffset_ + n) % 8;
    return value;
}

int Mp3Stream::getBit()
{
    const int bit = (bodyByte(bitByte_) >> (7 - bitOffset_)) & 1;
    if (++bitOffset_ == 8) {
        bitOffset_ = 0;
        ++bitByte_;
    }
    return bit;
}

void Mp3Stream::copyBytes(std::uint8_t* destination, int n)
{
    for (int i = 0; i < n; ++i) destination[i] = bodyByte(bitByte_ + i);
    bitByte_ += n;
    bitOffset_ = 0;
}

}  // namespace audio
