// mp3dec: decodes an MP3 file with the demo's own Layer III decoder to a WAV
// file, raw 16-bit little-endian stereo, or standard output; --info prints the
// first frame header, the frame count and the ID3v1 tag. Says on standard
// error how many frames it found, and warns when they look like chance finds.
#include "args/Args.h"
#include "audio/Mp3Stream.h"
#include "formats/Wav.h"
#include "tools/common/ToolFiles.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tools {
namespace {

// Below this share of the file in frames, the frames are taken for chance finds.
constexpr std::uint64_t kLeastFramePercent = 50;
// Samples are gathered into blocks of this size and written straight to the
// file: one system call per block, no copy through a stdio buffer. A block
// this small stays in the cache and in memory the process already has; a
// megabyte cost a fresh page fault for every 4 KiB of it.
constexpr std::size_t kOutputBlock = 1 << 16;

struct Options {
    std::string input;
    std::string output;  // empty: no decoding, --info alone
    bool info = false;
};

constexpr args::Option<Options> kOptions[] = {
    {"--info", "", "print the first frame header, the frame count and the ID3v1 tag", args::flag<&Options::info>},
};
constexpr std::string_view kForms[] = {"[--info] [--] IN.mp3 OUT.wav|OUT.raw|-", "--info [--] IN.mp3"};
constexpr args::Program<Options> kProgram{
    "mp3dec",
    kForms,
    kOptions,
    {"file", 1, 2},
    "  the output: a WAV file when its name ends in .wav, else raw 16-bit little-endian\n"
    "  stereo samples; - is standard output"};

bool endsWithWav(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string extension = name.substr(name.size() - 4);
    for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return extension == ".wav";
}

const char* modeName(int mode)
{
    static const char* const kNames[4] = {"stereo", "joint stereo", "dual channel", "single channel"};
    return kNames[mode & 3];
}

template <typename... Values>
void appendLine(std::string& text, const char* format, Values... values)
{
    char line[320];
    std::snprintf(line, sizeof line, format, values...);
    text += line;
}

std::string infoText(const audio::Mp3Stream& stream, long frames)
{
    std::string text;
    appendLine(text, "version: MPEG-%d\n", stream.versionIndex() + 1);
    appendLine(text, "layer: %d\n", stream.layer());
    appendLine(text, "bitrate: %d kbit/s (index %d)\n", stream.bitrate(), stream.bitrateIndex());
    appendLine(text, "sample rate: %d Hz (index %d)\n", stream.sampleRate(), stream.sampleRateIndex());
    appendLine(text, "mode: %s (%d)\n", modeName(stream.mode()), stream.mode());
    appendLine(text, "mode extension: %d\n", stream.modeExtension());
    appendLine(text, "channels: %d\n", stream.channels());
    appendLine(text, "crc: %s\n", (stream.flags() & audio::Mp3Stream::kCrcPresent) ? "yes" : "no");
    appendLine(text, "padding: %s\n", (stream.flags() & audio::Mp3Stream::kPadding) ? "yes" : "no");
    appendLine(text, "emphasis: %d\n", stream.emphasis());
    appendLine(text, "frame bytes: %d\n", stream.frameDataSize() + 4);
    appendLine(text, "frames: %ld\n", frames);
    if (!stream.tagPresent()) {
        text += "id3v1: none\n";
        return text;
    }
    appendLine(text, "title: %s\n", stream.title());
    appendLine(text, "artist: %s\n", stream.artist());
    appendLine(text, "album: %s\n", stream.album());
    appendLine(text, "year: %s\n", stream.year());
    appendLine(text, "comment: %s\n", stream.comment());
    appendLine(text, "genre: %s (%d)\n", stream.genreName(), stream.genre());
    return text;
}

int fail(const std::string& message)
{
    std::fprintf(stderr, "mp3dec: %s\n", message.c_str());
    return 1;
}

// Says how many frames were found. The frame search is lenient (the player
// needs it to be), so any file yields a few chance frames: when the frames
// cover less than half the file it is most likely not MPEG audio at all.
void reportFrames(const std::string& input, long frames, std::uint64_t frameBytes, std::size_t fileBytes)
{
    const std::uint64_t percent = frameBytes * 100 / fileBytes;
    std::fprintf(stderr, "mp3dec: %s: %ld frame%s\n", input.c_str(), frames, frames == 1 ? "" : "s");
    if (percent < kLeastFramePercent) {
        std::fprintf(stderr,
                     "mp3dec: %s: warning: the frames found cover only %u%% of the file; it is probably not "
                     "MPEG audio and decodes to noise\n",
                     input.c_str(), unsigned(percent));
    }
}

// Decodes IN.mp3, the first file, to the second; with --info alone the
// second may be left out. "-" is standard output wherever it stands.
int decode(Options options, const std::vector<std::string>& files)
{
    if (files.size() == 1 && !options.info)
        return args::usageError(kProgram, "no output given (a file, or - for standard output)");
    options.input = files[0];
    if (files.size() == 2) options.output = files[1];
    std::vector<std::uint8_t> file;
    std::string reason;
    if (!tools::readWholeFile(options.input, file, reason)) return tools::fail(options.input + ": " + reason);
    if (file.empty()) return tools::fail(options.input + ": empty file");
    const auto length = static_cast<std::uint32_t>(file.size());

    audio::Mp3Stream stream;
    if (!stream.open(options.input.c_str(), true, length, file.data())) {
        return tools::fail(options.input + ": no MPEG audio Layer II or III frame found");
    }
    const bool decoding = !options.output.empty();
    if (decoding && !stream.hasDecoder()) {
        return tools::fail(options.input + ": Layer " + std::to_string(stream.layer()) +
                           " stream; only Layer III is decoded");
    }

    std::FILE* out = nullptr;
    const bool toStdout = options.output == "-";
    const bool wave = decoding && !toStdout && tools::endsWithWav(options.output);
    if (decoding) {
        out = toStdout ? stdout : std::fopen(options.output.c_str(), "wb");
        if (!out) return tools::fail(options.output + ": cannot create: " + std::strerror(errno));
        std::setvbuf(out, nullptr, _IONBF, 0);
    }
    const int sampleRate = stream.sampleRate();
    if (wave) {
        const formats::Bytes header = formats::wavHeader(sampleRate, 2, 0);
        std::fwrite(header.data(), 1, header.size(), out);
    }

    // Keep the first header's fields for --info; the stream moves on.
    audio::Mp3Stream first;
    first.open(options.input.c_str(), true, length, file.data());

    std::vector<std::int16_t> samples(audio::Mp3Stream::kMaxFrameSamples);
    std::vector<std::uint8_t> bytes;
    bytes.reserve(tools::kOutputBlock + sizeof(std::int16_t) * audio::Mp3Stream::kMaxFrameSamples);
    std::uint64_t dataBytes = 0;
    std::uint64_t frameBytes = 0;
    long frames = 0;
    bool writeFailed = false;
    int writeError = 0;
    const auto writeBlock = [&] {
        if (std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() && !writeFailed) {
            writeFailed = true;
            writeError = errno;
        }
        dataBytes += bytes.size();
        bytes.clear();
    };
    do {
        ++frames;
        frameBytes += std::uint64_t(stream.frameDataSize()) + 4;
        if (!decoding) continue;
        const int count = stream.frameOutputSamples();
        if (count == 0) continue;
        stream.decodeFrame(samples.data());
        formats::appendPcm16le(bytes, samples.data(), static_cast<std::size_t>(count));
        if (bytes.size() >= tools::kOutputBlock) writeBlock();
    } while (stream.nextFrame() == 1);
    if (decoding) writeBlock();

    tools::reportFrames(options.input, frames, frameBytes, file.size());
    if (options.info) {
        const std::string info = tools::infoText(first, frames);
        if (toStdout) {
            std::fputs(info.c_str(), stderr);
        } else if (!tools::writeStandardOutput(info, reason)) {
            return tools::fail(reason);
        }
    }
    if (!decoding) return 0;
    if (wave) {
        const formats::Bytes header = formats::wavHeader(sampleRate, 2, dataBytes);
        writeFailed |=
            std::fseek(out, 0, SEEK_SET) != 0 || std::fwrite(header.data(), 1, header.size(), out) != header.size();
    }
    if (std::fflush(out) != 0 && !writeFailed) {
        writeFailed = true;
        writeError = errno;
    }
    if (!toStdout && std::fclose(out) != 0 && !writeFailed) {
        writeFailed = true;
        writeError = errno;
    }
    const std::string shownOutput = toStdout ? std::string("standard output") : options.output;
    if (writeFailed)
        return tools::fail(shownOutput + ": write failed" +
                           (writeError ? std::string(": ") + std::strerror(writeError) : ""));
    return 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) { return args::run(tools::kProgram, argc, argv, tools::decode); }
