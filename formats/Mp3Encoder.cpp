#include "formats/Mp3Encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>

namespace formats {

Bytes encodeMp3(const std::vector<std::int16_t>& pcm, const Mp3Settings& settings, std::string& error)
{
    if (settings.channels != 1 && settings.channels != 2) {
        error = "MP3 holds one or two channels";
        return {};
    }
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame) {
        error = "libmp3lame cannot start";
        return {};
    }
    lame_set_in_samplerate(lame.get(), settings.sampleRate);
    lame_set_out_samplerate(lame.get(), settings.sampleRate);
    lame_set_num_channels(lame.get(), settings.channels);
    lame_set_mode(lame.get(), settings.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame.get(), settings.kbps);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), settings.quality);
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) {
        error = "libmp3lame rejects the settings";
        return {};
    }

    // One buffer per channel: libmp3lame's interleaved entry point takes
    // stereo only.
    const size_t frames = pcm.size() / static_cast<size_t>(settings.channels);
    std::vector<short> left(frames), right(settings.channels == 2 ? frames : 0);
    for (size_t i = 0; i < frames; ++i) {
        if (settings.channels == 1) {
            left[i] = pcm[i];
        } else {
            left[i] = pcm[2 * i];
            right[i] = pcm[2 * i + 1];
        }
    }
    Bytes out;
    constexpr int Chunk = 8192;
    std::vector<unsigned char> buffer(Chunk * 5 / 4 + 7200);
    const auto append = [&](int written) { out.insert(out.end(), buffer.begin(), buffer.begin() + written); };
    for (size_t at = 0; at < frames; at += Chunk) {
        const int n = static_cast<int>(std::min<size_t>(Chunk, frames - at));
        const int written =
            lame_encode_buffer(lame.get(), left.data() + at, right.empty() ? nullptr : right.data() + at, n,
                               buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) {
            error = "libmp3lame failed to encode";
            return {};
        }
        append(written);
    }
    const int flushed = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) {
        error = "libmp3lame failed to flush";
        return {};
    }
    append(flushed);
    return out;
}

Bytes id3v1Tag(const Id3v1& tag)
{
    ByteWriter w;
    w.text("TAG");
    w.fixedText(tag.title, 30);
    w.fixedText(tag.artist, 30);
    w.fixedText(tag.album, 30);
    w.fixedText(tag.year, 4);
    w.fixedText(tag.comment, 30);
    w.u8(tag.genre);
    return w.take();
}

}  // namespace formats
