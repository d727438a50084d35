// An MPEG audio stream over a ByteStream it owns: ID3v1 tag, frame search and
// header parsing, each frame's bytes, and the Layer III decoder it hands them
// to. Driven by the MP3 player and the mp3dec tool.
#pragma once

#include "audio/FrameHeader.h"
#include "pack/ByteStream.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace audio {

class Layer3Decoder;
class Mp3Stream {
public:
    static constexpr int kFrameBodySize = 1792;
    // Room one decodeFrame needs: 1152 interleaved stereo sample frames.
    static constexpr int kMaxFrameSamples = 2 * 1152;
    static constexpr int kCrcPresent = FrameHeader::kCrcPresent;
    static constexpr int kPadding = FrameHeader::kPadding;

    Mp3Stream();
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    // Opens the memory block (`isMemory`; `name` must be given but is only
    // checked for presence) or the named file, reads the tag and the first
    // frame and, for Layer III, creates the decoder. False when nothing playable
    // was found; the input is then closed again.
    bool open(const char* name, bool isMemory, std::uint32_t length, const void* block);
    void close();
    // 1 when the next frame was found and its bytes read, -1 at the end of data.
    int nextFrame();
    // Decodes the current Layer III frame into `output` (kMaxFrameSamples
    // int16 at most; see frameOutputSamples) and returns 0. Other layers, or a
    // stream without a decoder: returns 0 and writes nothing.
    int decodeFrame(std::int16_t* output);
    // Goes back to where open left the stream: the first frame read and the
    // decoder reset, so that the frames decode again exactly as the first time.
    void rewind();

    // Takes the candidate's fields when it is a header we can play.
    bool parseHeader(std::uint32_t candidate);

    // Interleaved int16 values the current frame decodes to: 2304 (MPEG-1) or
    // 1152 (MPEG-2) for Layer III with a decoder, 0 otherwise.
    int frameOutputSamples() const;
    int sampleRate() const;
    int bitrate() const;  // kbit/s

    bool isOpen() const { return input_ != nullptr; }
    bool hasDecoder() const { return decoder_ != nullptr; }
    std::uint32_t streamLength() const { return streamLength_; }
    const FrameHeader& frameHeader() const { return header_; }
    std::uint32_t header() const { return header_.word; }
    int frameDataSize() const { return header_.frameDataSize; }
    int channels() const { return header_.channels; }
    int versionIndex() const { return header_.versionIndex; }
    int layer() const { return header_.layer; }
    int bitrateIndex() const { return header_.bitrateIndex; }
    int sampleRateIndex() const { return header_.sampleRateIndex; }
    int mode() const { return header_.mode; }
    int modeExtension() const { return header_.modeExtension; }
    int emphasis() const { return header_.emphasis; }
    int flags() const { return header_.flags; }
    int mainDataBytes() const { return header_.mainDataBytes; }

    bool tagPresent() const { return tagPresent_; }
    const char* title() const { return title_.data(); }
    const char* artist() const { return artist_.data(); }
    const char* album() const { return album_.data(); }
    const char* year() const { return year_.data(); }
    const char* comment() const { return comment_.data(); }
    const char* genreName() const { return genreName_.data(); }
    int genre() const { return genre_; }

private:
    void readTag();
    std::size_t readInput(std::uint8_t* destination, std::size_t count);
    int readInputByte();
    bool readCandidate(std::uint32_t& candidate);
    bool skipToWaveData(std::uint32_t& candidate);
    bool searchSync(std::uint32_t& candidate);

    std::array<std::uint8_t, kFrameBodySize> frameBody_{};
    std::unique_ptr<Layer3Decoder> decoder_;

    std::array<char, 31> title_{};
    std::array<char, 31> artist_{};
    std::array<char, 31> album_{};
    std::array<char, 5> year_{};
    std::array<char, 31> comment_{};
    std::array<char, 255> genreName_{};
    int genre_ = 0;
    bool tagPresent_ = false;

    std::uint32_t streamLength_ = 0;
    std::uint32_t dataEnd_ = 0;  // where frame data ends: before the tag, if any
    std::unique_ptr<pack::ByteStream> input_;
    FrameHeader header_;
};

}  // namespace audio
