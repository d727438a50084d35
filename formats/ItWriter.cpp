#include "formats/Module.h"

#include <algorithm>

namespace formats {
namespace {

constexpr size_t HeaderSize = 192;
constexpr size_t InstrumentSize = 554;
constexpr size_t SampleHeaderSize = 80;
constexpr size_t MaxEnvelopeNodes = 25;

void writeEnvelope(ByteWriter& w, const Instrument& ins)
{
    const auto& nodes = ins.volumeEnvelope;
    unsigned flags = nodes.empty() ? 0 : 1;
    if (ins.sustainNode >= 0) flags |= 4;
    w.u8(flags);
    w.u8(static_cast<unsigned>(nodes.size()));
    w.u8(0);
    w.u8(0);
    w.u8(ins.sustainNode >= 0 ? static_cast<unsigned>(ins.sustainNode) : 0);
    w.u8(ins.sustainNode >= 0 ? static_cast<unsigned>(ins.sustainNode) : 0);
    for (size_t i = 0; i < MaxEnvelopeNodes; ++i) {
        if (i < nodes.size()) {
            w.u8(static_cast<unsigned>(std::clamp(nodes[i].value, 0, 64)));
            w.u16le(static_cast<unsigned>(nodes[i].tick));
        } else {
            w.zeros(3);
        }
    }
    w.u8(0);
}

void writeInstrument(ByteWriter& w, const Instrument& ins)
{
    const size_t start = w.size();
    w.text("IMPI");
    w.fixedText("", 12);
    w.u8(0);
    w.u8(ins.volumeEnvelope.empty() ? 0 : 2);  // new note action: note off, so releases ring on
    w.u8(0);
    w.u8(0);
    w.u16le(static_cast<unsigned>(ins.fadeOut));
    w.u8(0);
    w.u8(60);
    w.u8(static_cast<unsigned>(ins.globalVolume));
    w.u8(32 | 128);
    w.u8(0);
    w.u8(0);
    w.u16le(0x0214);
    w.u8(1);
    w.u8(0);
    w.fixedText(ins.name, 26);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.u8(0);
    w.u16le(0);
    for (int note = 0; note < 120; ++note) {
        w.u8(static_cast<unsigned>(note));
        w.u8(static_cast<unsigned>(ins.sample));
    }
    writeEnvelope(w, ins);
    w.zeros(82 * 2);  // panning and pitch envelopes unused
    w.zeros(InstrumentSize - (w.size() - start));
}

void writeSampleHeader(ByteWriter& w, const Sample& s, std::uint32_t dataOffset)
{
    w.text("IMPS");
    w.fixedText("", 12);
    w.u8(0);
    w.u8(64);
    w.u8(1 | 2 | (s.loop ? 16 : 0));
    w.u8(static_cast<unsigned>(s.volume));
    w.fixedText(s.name, 26);
    w.u8(1);  // signed samples
    w.u8(32);
    w.u32le(static_cast<std::uint32_t>(s.data.size()));
    w.u32le(s.loop ? s.loopStart : 0);
    w.u32le(s.loop ? s.loopEnd : 0);
    w.u32le(s.rate);
    w.u32le(0);
    w.u32le(0);
    w.u32le(dataOffset);
    w.zeros(4);
}

void writeCell(ByteWriter& w, int channel, const Cell& c)
{
    unsigned mask = 0;
    if (c.note >= 0) mask |= 1;
    if (c.instrument > 0) mask |= 2;
    if (c.volume >= 0) mask |= 4;
    if (c.command) mask |= 8;
    if (!mask) return;
    w.u8(static_cast<unsigned>(channel + 1) | 128);
    w.u8(mask);
    if (mask & 1) w.u8(static_cast<unsigned>(c.note));
    if (mask & 2) w.u8(static_cast<unsigned>(c.instrument));
    if (mask & 4) w.u8(static_cast<unsigned>(std::clamp(c.volume, 0, 64)));
    if (mask & 8) {
        w.u8(c.command);
        w.u8(c.param);
    }
}

void writePattern(ByteWriter& w, const Pattern& p)
{
    const size_t at = w.size();
    w.u16le(0);
    w.u16le(static_cast<unsigned>(p.rows));
    w.zeros(4);
    for (int row = 0; row < p.rows; ++row) {
        for (int ch = 0; ch < p.channels; ++ch) writeCell(w, ch, p.at(row, ch));
        w.u8(0);
    }
    w.patchU16le(at, static_cast<unsigned>(w.size() - at - 8));
}

// What keeps the song from being stored, or empty.
std::string problemOf(const Song& song)
{
    if (song.channels > 64) return "IT song with more than 64 channels";
    for (const Instrument& ins : song.instruments)
        if (ins.volumeEnvelope.size() > MaxEnvelopeNodes) return "IT envelope with more than 25 nodes";
    return {};
}

}  // namespace

Bytes writeIt(const Song& song, std::string& error)
{
    error = problemOf(song);
    if (!error.empty()) return {};
    std::vector<int> orders = song.orders;
    orders.push_back(255);
    const size_t ordNum = orders.size();
    const size_t insNum = song.instruments.size();
    const size_t smpNum = song.samples.size();
    const size_t patNum = song.patterns.size();

    ByteWriter w;
    w.text("IMPM");
    w.fixedText(song.title, 26);
    w.u8(4);
    w.u8(16);
    w.u16le(static_cast<unsigned>(ordNum));
    w.u16le(static_cast<unsigned>(insNum));
    w.u16le(static_cast<unsigned>(smpNum));
    w.u16le(static_cast<unsigned>(patNum));
    w.u16le(0x0214);
    w.u16le(0x0214);
    w.u16le(1 | (insNum ? 4 : 0) | 8);
    w.u16le(song.message.empty() ? 0 : 1);
    w.u8(static_cast<unsigned>(song.globalVolume));
    w.u8(static_cast<unsigned>(song.mixVolume));
    w.u8(static_cast<unsigned>(song.speed));
    w.u8(static_cast<unsigned>(song.tempo));
    w.u8(128);
    w.u8(0);
    const size_t messageHeader = w.size();
    w.u16le(0);
    w.u32le(0);
    w.u32le(0);
    for (int ch = 0; ch < 64; ++ch) {
        const int pan = ch < static_cast<int>(song.channelPan.size()) ? song.channelPan[static_cast<size_t>(ch)] : 32;
        w.u8(static_cast<unsigned>(pan) | (ch < song.channels ? 0 : 128));
    }
    for (int ch = 0; ch < 64; ++ch) w.u8(64);
    for (int o : orders) w.u8(static_cast<unsigned>(o));

    const size_t offsetTable = w.size();
    w.zeros(4 * (insNum + smpNum + patNum));

    if (!song.message.empty()) {
        w.patchU16le(messageHeader, static_cast<unsigned>(song.message.size() + 1));
        w.patchU32le(messageHeader + 2, static_cast<std::uint32_t>(w.size()));
        for (char c : song.message) w.u8(c == '\n' ? 0x0D : static_cast<unsigned char>(c));
        w.u8(0);
    }
    for (size_t i = 0; i < insNum; ++i) {
        w.patchU32le(offsetTable + 4 * i, static_cast<std::uint32_t>(w.size()));
        writeInstrument(w, song.instruments[i]);
    }
    // Sample headers point at data stored after the patterns: lay the
    // patterns out first in a separate buffer to know where the data goes.
    ByteWriter patterns;
    std::vector<std::uint32_t> patternOffsets;
    const size_t patternsStart = w.size() + SampleHeaderSize * smpNum;
    for (const Pattern& p : song.patterns) {
        patternOffsets.push_back(static_cast<std::uint32_t>(patternsStart + patterns.size()));
        writePattern(patterns, p);
    }
    size_t dataOffset = patternsStart + patterns.size();
    for (size_t i = 0; i < smpNum; ++i) {
        w.patchU32le(offsetTable + 4 * (insNum + i), static_cast<std::uint32_t>(w.size()));
        writeSampleHeader(w, song.samples[i], static_cast<std::uint32_t>(dataOffset));
        dataOffset += song.samples[i].data.size() * 2;
    }
    for (size_t i = 0; i < patNum; ++i) w.patchU32le(offsetTable + 4 * (insNum + smpNum + i), patternOffsets[i]);
    w.bytes(patterns.data());
    for (const Sample& s : song.samples)
        for (std::int16_t v : s.data) w.s16le(v);
    return w.take();
}

}  // namespace formats
