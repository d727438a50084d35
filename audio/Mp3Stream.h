// An MPEG audio stream over a ByteStream it owns: ID3v1 tag, frame search and
// header parsing, the current frame's body with a bit reader, and the Layer III
// decoder it carries. Driven by the MP3 player and the mp3dec tool.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace pack { class ByteStream; }

namespace audio {

class Layer3Decoder;
class Mp3Stream {
public:
    static constexpr int kFrameBodySize = 1792;
    // Room one decodeFrame needs: 1152 interleaved stereo sample frames.
    static constexpr int kMaxFrameSamples = 2 * 1152;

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
    // 1 when the next frame was found and its body read, -1 at the end of data.
    int nextFrame();
    // Decodes the current Layer III frame into `output` (kMaxFrameSamples
    // int16 at most; see frameOutputSamples) and returns 0. Other layers, or a
    // stream without a decoder: returns 0 and writes nothing.
    int decodeFrame(std::int16_t* output);
    // Seeks the input back to its start; the decoder keeps its state.
    void rewind();

    bool parseHeader(std::uint32_t candidate);

    // Bit reader over frameBody, used for the side information.
    unsigned getBits(int n);
    int getBit();
    void copyBytes(std::uint8_t* destination, int n);

    // Interleaved int16 values the current frame decodes to: 2304 (MPEG-1) or
    // 1152 (MPEG-2) for Layer III with a decoder, 0 otherwise.
    int frameOutputSamples() const;
    int sampleRate() const;
    int bitrate() const;  // kbit/s

    bool isOpen() const { return input_ != nullptr; }
    bool hasDecoder() const { return decoder_ != nullptr; }
    std::uint32_t streamLength() const { return streamLength_; }
    int frameDataSize() const { return frameDataSize_; }
    std::uint32_t header() const { return header_; }
    int channels() const { return channels_; }
    int versionIndex() const { return versionIndex_; }
    int layer() const { return layer_; }
    int bitrateIndex() const { return bitrateIndex_; }
    int sampleRateIndex() const { return sampleRateIndex_; }
    int mode() const { return mode_; }
    int modeExtension() const { return modeExtension_; }
    int emphasis() const { return emphasis_; }
    int flags() const { return flags_; }
    int mainDataBytes() const { return mainDataBytes_; }
    const std::uint8_t* frameBody() const { return frameBody_.data(); }

    bool tagPresent() const { return tagPresent_; }
    const char* title() const { return title_.data(); }
    const char* artist() const { return artist_.data(); }
    const char* album() const { return album_.data(); }
    const char* year() const { return year_.data(); }
    const char* comment() const { return comment_.data(); }
    const char* genreName() const { return genreName_.data(); }
    int genre() const { return genre_; }

    static constexpr int kCrcPresent = 2;
    static constexpr int kPadding = 4;

private:
    void readTag();
    std::size_t readInput(std::uint8_t* destination, std::size_t count);
    int readInputByte();
    bool readCandidate(std::uint32_t& candidate);
    bool skipToWaveData(std::uint32_t& candidate);
    bool searchSync(std::uint32_t& candidate);
    std::uint8_t bodyByte(int index) const;

    std::array<std::uint8_t, kFrameBodySize> frameBody_{};
    int bitByte_ = 0;
    int bitOffset_ = 0;
    std::unique_ptr<Layer3Decoder> decoder_;

    std::array<char, 31> title_{};
    std::array<char, 31> artist_{};
    std::array<char, 31> album_{};
    std::array<char, 5> year_{};
    std::array<char, 31> comment_{};
    std::array<char, 255> genreName_{};
    int genre_ = 0;

    std::uint32_t streamLength_ = 0;
    std::uint32_t dataEnd_ = 0;  // where frame data ends: before the tag, if any
    int frameDataSize_ = 0;
    std::unique_ptr<pack::ByteStream> input_;
    std::uint32_t header_ = 0;
    int channels_ = 0;
    int versionIndex_ = 0;
    int layer_ = 0;
    int bitrateIndex_ = 0;
    int sampleRateIndex_ = 0;
    int mode_ = 0;
    int modeExtension_ = 0;
    int emphasis_ = 0;
    int flags_ = 0;
    bool tagPresent_ = false;
    int mainDataBytes_ = 0;
};

}  // namespace audio
