#include "formats/Module.h"

#include <algorithm>

namespace formats {
namespace {

bool isStop(int note) { return note == NoteOff || note == NoteCut; }

bool inS3mRange(int note) { return note < 0 || isStop(note) || (note >= 12 && note < 108); }

unsigned s3mNote(int note)
{
    if (isStop(note)) return 254;
    return static_cast<unsigned>((note / 12 - 1) << 4 | note % 12);
}

// What keeps the song from being stored, or empty.
std::string problemOf(const Song& song)
{
    if (song.channels > 16) return "S3M song with more than 16 channels";
    for (const Pattern& p : song.patterns) {
        if (p.rows != 64) return "S3M patterns have 64 rows";
        for (const Cell& c : p.cells)
            if (!inS3mRange(c.note)) return "note outside the S3M range";
    }
    return {};
}

void writePattern(ByteWriter& w, const Pattern& p)
{
    const size_t at = w.size();
    w.u16le(0);
    for (int row = 0; row < 64; ++row) {
        for (int ch = 0; ch < p.channels; ++ch) {
            const Cell& c = p.at(row, ch);
            unsigned what = static_cast<unsigned>(ch);
            if (c.note >= 0 || c.instrument > 0) what |= 32;
            if (c.volume >= 0) what |= 64;
            if (c.command) what |= 128;
            if (what == static_cast<unsigned>(ch)) continue;
            w.u8(what);
            if (what & 32) {
                w.u8(c.note >= 0 ? s3mNote(c.note) : 255);
                w.u8(static_cast<unsigned>(c.instrument));
            }
            if (what & 64) w.u8(static_cast<unsigned>(std::clamp(c.volume, 0, 64)));
            if (what & 128) {
                w.u8(c.command);
                w.u8(c.param);
            }
        }
        w.u8(0);
    }
    w.patchU16le(at, static_cast<unsigned>(w.size() - at));
}

unsigned paragraph(size_t offset) { return static_cast<unsigned>(offset / 16); }

}  // namespace

Bytes writeS3m(const Song& song, std::string& error)
{
    error = problemOf(song);
    if (!error.empty()) return {};
    std::vector<int> orders = song.orders;
    orders.push_back(255);
    if (orders.size() % 2) orders.push_back(255);
    const size_t insNum = song.samples.size();
    const size_t patNum = song.patterns.size();

    ByteWriter w;
    w.fixedText(song.title, 28);
    w.u8(0x1A);
    w.u8(16);
    w.zeros(2);
    w.u16le(static_cast<unsigned>(orders.size()));
    w.u16le(static_cast<unsigned>(insNum));
    w.u16le(static_cast<unsigned>(patNum));
    w.u16le(0);
    w.u16le(0x1320);
    w.u16le(2);  // unsigned sample data
    w.text("SCRM");
    w.u8(static_cast<unsigned>(std::min(song.globalVolume / 2, 64)));
    w.u8(static_cast<unsigned>(song.speed));
    w.u8(static_cast<unsigned>(song.tempo));
    w.u8(128 | static_cast<unsigned>(song.mixVolume));
    w.u8(0);
    w.u8(252);  // channel panning table follows the pointers
    w.zeros(8);
    w.u16le(0);
    for (int ch = 0; ch < 32; ++ch) {
        if (ch < song.channels) {
            w.u8(static_cast<unsigned>((ch % 2 ? 8 : 0) + ch / 2));
        } else {
            w.u8(255);
        }
    }
    for (int o : orders) w.u8(static_cast<unsigned>(o));
    const size_t pointers = w.size();
    w.zeros(2 * (insNum + patNum));
    for (int ch = 0; ch < 32; ++ch) {
        const int pan = ch < static_cast<int>(song.channelPan.size()) ? song.channelPan[static_cast<size_t>(ch)] : 32;
        w.u8(ch < song.channels ? 0x20 | static_cast<unsigned>(std::min((pan * 15 + 32) / 64, 15)) : 0);
    }

    std::vector<size_t> headerAt;
    for (size_t i = 0; i < insNum; ++i) {
        w.alignTo(16);
        w.patchU16le(pointers + 2 * i, paragraph(w.size()));
        headerAt.push_back(w.size());
        w.zeros(80);
    }
    for (size_t i = 0; i < patNum; ++i) {
        w.alignTo(16);
        w.patchU16le(pointers + 2 * (insNum + i), paragraph(w.size()));
        writePattern(w, song.patterns[i]);
    }
    for (size_t i = 0; i < insNum; ++i) {
        const Sample& s = song.samples[i];
        w.alignTo(16);
        const unsigned memseg = paragraph(w.size());
        for (std::int16_t v : s.data) w.u8(static_cast<unsigned>(std::clamp((v + 128) >> 8, -128, 127) + 128));

        ByteWriter h;
        h.u8(1);
        h.fixedText("", 12);
        h.u8(memseg >> 16);
        h.u16le(memseg & 0xFFFF);
        h.u32le(static_cast<std::uint32_t>(s.data.size()));
        h.u32le(s.loop ? s.loopStart : 0);
        h.u32le(s.loop ? s.loopEnd : 0);
        h.u8(static_cast<unsigned>(s.volume));
        h.u8(0);
        h.u8(0);
        h.u8(s.loop ? 1 : 0);
        h.u32le(s.rate);
        h.zeros(12);
        h.fixedText(s.name, 28);
        h.text("SCRS");
        w.patchBytes(headerAt[i], h.data());
    }
    return w.take();
}

}  // namespace formats
