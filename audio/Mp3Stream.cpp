/*
 * Turns a file or memory block into a sequence of MPEG audio frames, and decodes the Layer III
 * ones to 16-bit samples. Opening measures the input, looks for a tag in its last 128 bytes, sets
 * the limit for frame data and loads the first frame. From then on one frame is current: its
 * header fields and body stay in the object until the next is read, so callers decode first and
 * advance afterwards. Frame reads go through one bounded reader, which keeps tag bytes out of the
 * audio.
 */
#include "audio/Mp3Stream.h"

#include "audio/internal/Id3Genres.h"
#include "audio/internal/Layer3Decoder.h"
#include "audio/internal/Layer3Tables.h"
#include "pack/ByteStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <span>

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
    // Reads one byte less than the array holds, so the zero fill leaves a terminator even when the
    // field uses its full width: 30 bytes of title in a 31-byte array.
    field.fill(0);
    input.readBytes(field.data(), 1, N - 1);
}

}  // namespace

// Constructor and destructor are defined here because the header only forward-declares
// Layer3Decoder, and unique_ptr needs the complete type to delete it.
Mp3Stream::Mp3Stream() = default;

Mp3Stream::~Mp3Stream() = default;

bool Mp3Stream::open(const char* name, bool isMemory, std::uint32_t length, const void* block)
{
    close();
    if (!name) return false;
    input_ = isMemory ? pack::ByteStream::openStream(block, "rb", length, true)
                      : pack::ByteStream::openStream(name, "rb", 0, false);
    if (!input_) return false;
    if (isMemory) {
        streamLength_ = input_->length();
    } else {
        input_->seekStream(0, SEEK_END);
        const long end = input_->tellStream();
        // The cap keeps the length positive when readTag casts it back to long, which has 32 bits
        // on some platforms; a failed tell gives length 0.
        streamLength_ =
            end > 0 ? static_cast<std::uint32_t>(std::min<long>(end, std::numeric_limits<std::int32_t>::max())) : 0;
    }
    readTag();
    // Cannot wrap below zero: readTag reports a tag only when the stream has at least 128 bytes.
    // With a tag, 1000 bytes leave frame data in 0 to 871.
    dataEnd_ = tagPresent_ ? streamLength_ - kTagSize : streamLength_;
    input_->seekStream(0, SEEK_SET);
    if (nextFrame() != 1) {
        input_.reset();
        return false;
    }
    // Waits for the first frame because its header tells the layer; a Layer II stream opens
    // without a decoder.
    if (header_.layer == 3) decoder_ = std::make_unique<Layer3Decoder>();
    return true;
}

void Mp3Stream::close()
{
    decoder_.reset();
    input_.reset();
}

void Mp3Stream::rewind()
{
    if (!input_) return;
    input_->seekStream(0, SEEK_SET);
    // Main data kept from earlier frames would otherwise carry over into the first one.
    if (decoder_) decoder_->reset();
    nextFrame();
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
    // The fields are read in their stored order without seeking: 3 + 30 + 30 + 30 + 4 + 30 + 1
    // bytes make up the 128, so reordering these calls would mix up the texts.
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
    // Shortens a read that would cross dataEnd_, so callers see a truncated last frame as a short
    // count.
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
        // Moves on by a single byte, so a header overlapping a rejected candidate is still found:
        // FF FF FB 90 fails on its layer bits, and a following 00 gives FF FB 90 00, which parses.
        candidate = candidate << 8 | static_cast<std::uint32_t>(byte);
        if ((candidate & kSyncMask) == kSyncMask) return true;
    }
    // True without a sync sends nextFrame back to parseHeader, which rejects the candidate and
    // starts another pass; false is kept for the end of the data.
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
    const auto size = static_cast<std::size_t>(header_.frameDataSize);
    return readInput(frameBody_.data(), size) == size ? 1 : -1;
}

bool Mp3Stream::parseHeader(std::uint32_t candidate)
{
    const int version = (candidate >> 19) & 3;
    const int layerBits = (candidate >> 17) & 3;
    const int bitrateIndex = (candidate >> 12) & 15;
    const int rateCode = (candidate >> 10) & 3;
    // Everything is checked before header_ is touched, so a rejected candidate leaves the previous
    // fields intact. Bitrate index 0 means free format, which gives no frame size to compute.
    if ((candidate & kSyncMask) != kSyncMask || version < 2 || (layerBits != 1 && layerBits != 2) ||
        bitrateIndex == 0 || bitrateIndex == 15 || rateCode == 3) {
        return false;
    }
    FrameHeader& h = header_;
    h.word = candidate;
    h.versionIndex = version == 3 ? 0 : 1;
    h.layer = 4 - layerBits;
    h.bitrateIndex = bitrateIndex;
    h.sampleRateIndex = 3 * h.versionIndex + rateCode;
    h.mode = (candidate >> 6) & 3;
    h.modeExtension = (candidate >> 4) & 3;
    // Emphasis 2 (reserved) is accepted too: an ISO reference stream uses it and decoding ignores emphasis.
    h.emphasis = candidate & 3;
    h.channels = h.mode == 3 ? 1 : 2;
    // The CRC bit is inverted in the stream: 0 means that a CRC follows the header.
    h.flags = ((candidate >> 16) & 1 ? 0 : kCrcPresent) | ((candidate >> 9) & 1 ? kPadding : 0);
    const int padding = (h.flags & kPadding) ? 1 : 0;
    const long rate = layer3::kSampleRates[h.sampleRateIndex];
    // bitrate() looks up the fields stored just above, so they must be set first. At 128 kbit/s
    // and 44100 Hz, MPEG-1 Layer III gives 18432000 / 44100 = 417, less the 4 header bytes 413, or
    // 414 with padding.
    const long bits = 144000L * bitrate();
    if (h.layer == 2) {
        h.frameDataSize = static_cast<int>(bits / rate) - 4 + padding;
        h.mainDataBytes = 0;
    } else {
        h.frameDataSize = static_cast<int>(bits / (rate * (1 + h.versionIndex))) - 4 + padding;
        h.mainDataBytes =
            h.frameDataSize - kSideInfoSize[h.versionIndex][h.channels - 1] - ((h.flags & kCrcPresent) ? 2 : 0);
    }
    return true;
}

int Mp3Stream::bitrate() const
{
    return layer3::kBitrates[header_.versionIndex][header_.layer == 3 ? 1 : 0][header_.bitrateIndex];
}

int Mp3Stream::sampleRate() const { return layer3::kSampleRates[header_.sampleRateIndex]; }

int Mp3Stream::frameOutputSamples() const
{
    if (!decoder_ || header_.layer != 3) return 0;
    // Twice the frame length even for mono, since the output is counted as interleaved stereo.
    return header_.versionIndex == 0 ? 2 * 1152 : 2 * 576;
}

int Mp3Stream::decodeFrame(std::int16_t* output)
{
    if (!decoder_ || header_.layer != 3 || !output) return 0;
    // Call it once for each frame, in stream order: a frame's main data may begin in bytes the
    // decoder kept from earlier ones.
    decoder_->decodeFrame(header_, std::span(frameBody_.data(), static_cast<std::size_t>(header_.frameDataSize)),
                          output);
    return 0;
}

}  // namespace audio
