// mp3dec: decodes an MP3 file with the demo's own Layer III decoder to a WAV
// file, raw 16-bit little-endian stereo, or standard output; --info prints the
// first frame header, the frame count and the ID3v1 tag.
#include "Mp3Stream.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "usage: mp3dec IN.mp3 OUT.wav|OUT.raw|- [--info]\n";

struct Options {
    std::string input;
    std::string output;
    bool info = false;
};

bool parseArguments(int argc, char** argv, Options& options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--info") {
            options.info = true;
        } else if (argument.size() > 1 && argument[0] == '-') {
            return false;
        } else {
            positional.push_back(argument);
        }
    }
    if (positional.empty() || positional.size() > 2 || (positional.size() == 1 && !options.info)) return false;
    options.input = positional[0];
    if (positional.size() == 2) options.output = positional[1];
    return true;
}

bool endsWithWav(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension == ".wav";
}

void putLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::vector<std::uint8_t> waveHeader(int sampleRate, std::uint32_t dataBytes)
{
    std::vector<std::uint8_t> header;
    const auto text = [&](const char* tag) { header.insert(header.end(), tag, tag + 4); };
    text("RIFF");
    putLittleEndian(header, 36 + dataBytes, 4);
    text("WAVE");
    text("fmt ");
    putLittleEndian(header, 16, 4);
    putLittleEndian(header, 1, 2);  // PCM
    putLittleEndian(header, 2, 2);  // stereo
    putLittleEndian(header, static_cast<std::uint32_t>(sampleRate), 4);
    putLittleEndian(header, static_cast<std::uint32_t>(sampleRate) * 4, 4);
    putLittleEndian(header, 4, 2);
    putLittleEndian(header, 16, 2);
    text("data");
    putLittleEndian(header, dataBytes, 4);
    return header;
}

const char* modeName(int mode)
{
    static const char* const kNames[4] = {"stereo", "joint stereo", "dual channel", "single channel"};
    return kNames[mode & 3];
}

void printInfo(std::FILE* out, const Mp3Stream& stream, long frames)
{
    std::fprintf(out, "version: MPEG-%d\n", stream.versionIndex() + 1);
    std::fprintf(out, "layer: %d\n", stream.layer());
    std::fprintf(out, "bitrate: %d kbit/s (index %d)\n", stream.bitrate(), stream.bitrateIndex());
    std::fprintf(out, "sample rate: %d Hz (index %d)\n", stream.sampleRate(), stream.sampleRateIndex());
    std::fprintf(out, "mode: %s (%d)\n", modeName(stream.mode()), stream.mode());
    std::fprintf(out, "mode extension: %d\n", stream.modeExtension());
    std::fprintf(out, "channels: %d\n", stream.channels());
    std::fprintf(out, "crc: %s\n", (stream.flags() & Mp3Stream::kCrcPresent) ? "yes" : "no");
    std::fprintf(out, "padding: %s\n", (stream.flags() & Mp3Stream::kPadding) ? "yes" : "no");
    std::fprintf(out, "emphasis: %d\n", stream.emphasis());
    std::fprintf(out, "frame bytes: %d\n", stream.frameDataSize() + 4);
    std::fprintf(out, "frames: %ld\n", frames);
    if (!stream.tagPresent()) {
        std::fprintf(out, "id3v1: none\n");
        return;
    }
    std::fprintf(out, "title: %s\n", stream.title());
    std::fprintf(out, "artist: %s\n", stream.artist());
    std::fprintf(out, "album: %s\n", stream.album());
    std::fprintf(out, "year: %s\n", stream.year());
    std::fprintf(out, "comment: %s\n", stream.comment());
    std::fprintf(out, "genre: %s (%d)\n", stream.genreName(), stream.genre());
}

struct FirstHeader {
    int versionIndex, layer, bitrateIndex, sampleRateIndex, mode;
};

int fail(const std::string& message)
{
    std::fprintf(stderr, "mp3dec: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseArguments(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::FILE* probe = std::fopen(options.input.c_str(), "rb");
    if (!probe) return fail(options.input + ": cannot open: " + std::strerror(errno));
    std::fclose(probe);

    Mp3Stream stream;
    if (!stream.open(options.input.c_str(), false, 0, nullptr)) {
        return fail(options.input + ": no MPEG audio Layer II or III frame found");
    }
    const bool decoding = !options.output.empty();
    if (decoding && !stream.hasDecoder()) {
        return fail(options.input + ": Layer " + std::to_string(stream.layer()) + " stream; only Layer III is decoded");
    }

    std::FILE* out = nullptr;
    const bool toStdout = options.output == "-";
    const bool wave = decoding && !toStdout && endsWithWav(options.output);
    if (decoding) {
        out = toStdout ? stdout : std::fopen(options.output.c_str(), "wb");
        if (!out) return fail(options.output + ": cannot create: " + std::strerror(errno));
    }
    const int sampleRate = stream.sampleRate();
    if (wave) {
        const std::vector<std::uint8_t> header = waveHeader(sampleRate, 0);
        std::fwrite(header.data(), 1, header.size(), out);
    }

    // Keep the first header's fields for --info; the stream moves on.
    Mp3Stream first;
    first.open(options.input.c_str(), false, 0, nullptr);

    std::vector<std::int16_t> samples(Mp3Stream::kMaxFrameSamples);
    std::vector<std::uint8_t> bytes;
    std::uint64_t dataBytes = 0;
    long frames = 0;
    bool writeFailed = false;
    do {
        ++frames;
        if (!decoding) continue;
        const int count = stream.frameOutputSamples();
        if (count == 0) continue;
        stream.decodeFrame(samples.data());
        bytes.clear();
        for (int i = 0; i < count; ++i) putLittleEndian(bytes, static_cast<std::uint16_t>(samples[static_cast<std::size_t>(i)]), 2);
        writeFailed |= std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size();
        dataBytes += bytes.size();
    } while (stream.nextFrame() == 1);

    if (options.info) printInfo(toStdout ? stderr : stdout, first, frames);
    if (!decoding) return 0;
    if (wave) {
        const std::vector<std::uint8_t> header = waveHeader(sampleRate, static_cast<std::uint32_t>(std::min<std::uint64_t>(dataBytes, 0xFFFFFFDBu)));
        writeFailed |= std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), out) != header.size();
    }
    writeFailed |= std::fflush(out) != 0;
    if (!toStdout) writeFailed |= std::fclose(out) != 0;
    if (writeFailed) return fail(options.output + ": write failed");
    return 0;
}
