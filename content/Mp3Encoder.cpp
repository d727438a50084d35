/*
 * Encodes interleaved 16-bit stereo to constant 128 kbit/s MP3 with libmp3lame, block by block,
 * then flushes the encoder and appends an ID3v1 tag.
 */
#include "content/Mp3Encoder.h"

#include <lame/lame.h>

#include <memory>
#include <stdexcept>

namespace content {
namespace {

void appendTag(ByteWriter& w, const Id3v1& tag)
{
    // The fields add up to 3 + 4 * 30 + 4 + 1 = 128 bytes, the fixed size readers look for at the
    // end of a file, so nothing may follow.
    w.text("TAG");
    w.fixedText(tag.title, 30);
    w.fixedText(tag.artist, 30);
    w.fixedText(tag.album, 30);
    w.fixedText(tag.year, 4);
    w.fixedText(tag.comment, 30);
    w.u8(tag.genre);
}

} // namespace

Bytes encodeMp3(const std::vector<std::int16_t>& stereo, const Id3v1& tag)
{
    // The deleter closes the encoder on the throwing paths as well.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame) throw std::runtime_error("libmp3lame cannot start");
    lame_set_in_samplerate(lame.get(), 44100);
    lame_set_out_samplerate(lame.get(), 44100);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_brate(lame.get(), 128);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0) throw std::runtime_error("libmp3lame rejects the settings");

    ByteWriter out;
    constexpr int Chunk = 8192;
    // LAME's worst case for a block, 1.25 bytes per sample plus 7200: 17440 bytes here.
    std::vector<unsigned char> buffer(Chunk * 5 / 4 + 7200);
    // A frame is a left and right pair; an odd last sample is dropped.
    const int frames = static_cast<int>(stereo.size() / 2);
    for (int at = 0; at < frames; at += Chunk) {
        const int n = std::min(Chunk, frames - at);
        const int written = lame_encode_buffer_interleaved(lame.get(), const_cast<short*>(stereo.data() + 2 * at), n,
                                                           buffer.data(), static_cast<int>(buffer.size()));
        if (written < 0) throw std::runtime_error("libmp3lame failed to encode");
        out.bytes(Bytes(buffer.begin(), buffer.begin() + written));
    }
    // The encoder holds back samples between calls, so without this the end of the sound would be
    // lost.
    const int flushed = lame_encode_flush(lame.get(), buffer.data(), static_cast<int>(buffer.size()));
    if (flushed < 0) throw std::runtime_error("libmp3lame failed to flush");
    out.bytes(Bytes(buffer.begin(), buffer.begin() + flushed));
    appendTag(out, tag);
    return out.take();
}

} // namespace content
