/*
 * Builds small S3M and IT modules in memory from a TinySong, so that tests need no music files.
 * Both writers emit the header and order list, reserve zeroed pointer fields, then append one
 * looped square-wave sample and the patterns, patching each pointer once its target's position is
 * known. The order of writes is the file layout, so adding or dropping a field shifts everything
 * after it. Both take their pitches from noteOf and differ in pointer units, sample signedness and
 * pattern packing.
 */
#include "tests/audio/ModuleFixture.h"

#include <cstring>
#include <string>

namespace {

constexpr int kSampleLength = 64;  // one period of the square wave, looped
constexpr std::uint8_t kBreak = 3; // command letter C: pattern break

// Appends little-endian values byte by byte, whatever the host's byte order: u16(0x1320) stores 20
// then 13. The patch methods overwrite bytes already written and never grow the buffer, so their
// placeholder must exist first.
class Writer {
public:
    void u8(unsigned v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    void u16(unsigned v) { u8(v & 0xFF); u8(v >> 8); }
    void u32(std::uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); }
    void text(const std::string& s, std::size_t n)
    {
        // Short strings are padded with zeros and long ones cut, so the field always takes exactly
        // n bytes.
        for (std::size_t i = 0; i < n; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    }
    void zeros(std::size_t n) { bytes.insert(bytes.end(), n, 0); }
    void align(std::size_t n) { while (bytes.size() % n) u8(0); }
    void patch16(std::size_t at, unsigned v) { bytes[at] = v & 0xFF; bytes[at + 1] = (v >> 8) & 0xFF; }
    void patch32(std::size_t at, std::uint32_t v) { patch16(at, v & 0xFFFF); patch16(at + 2, v >> 16); }
    std::size_t size() const { return bytes.size(); }

    std::vector<std::uint8_t> bytes;
};

// A note on row 0 of every pattern, a different pitch per pattern, and a
// pattern break on the last row played.
int noteOf(int pattern) { return 48 + 2 * pattern; }  // C-4, D-4, E-4 ...

}  // namespace

std::vector<std::uint8_t> writeS3m(const TinySong& song)
{
    Writer w;
    const int orderCount = static_cast<int>(song.orders.size()) + 1;  // ends with the 255 marker
    // The order count is kept even: two orders and the marker make 3, padded to 4, and the loop
    // that writes 255 then fills two entries.
    const int paddedOrders = orderCount + (orderCount & 1);
    w.text("tiny s3m", 28);
    w.u8(0x1A);
    w.u8(16);
    w.zeros(2);
    w.u16(static_cast<unsigned>(paddedOrders));
    w.u16(1);  // samples
    w.u16(static_cast<unsigned>(song.patterns));
    w.u16(0);       // flags
    w.u16(0x1320);  // tracker version
    w.u16(2);       // unsigned samples
    w.text("SCRM", 4);
    w.u8(64);
    w.u8(static_cast<unsigned>(song.speed));
    w.u8(static_cast<unsigned>(song.tempo));
    w.u8(0x80 | 48);  // stereo, master volume 48
    w.u8(0);
    w.u8(0);  // no pan table
    w.zeros(8);
    w.u16(0);
    w.u8(0);  // channel 1: left 1
    w.u8(8);  // channel 2: right 1
    for (int c = 2; c < 32; ++c) w.u8(255);
    for (int order : song.orders) w.u8(static_cast<unsigned>(order));
    for (int i = static_cast<int>(song.orders.size()); i < paddedOrders; ++i) w.u8(255);
    const std::size_t samplePointer = w.size();
    w.u16(0);
    const std::size_t patternPointers = w.size();
    for (int p = 0; p < song.patterns; ++p) w.u16(0);

    w.align(16);
    // S3M pointers count units of 16 bytes, so each target must be aligned first; offset 0x70 is
    // stored as 7.
    w.patch16(samplePointer, static_cast<unsigned>(w.size() / 16));
    const std::size_t sampleHeader = w.size();
    w.u8(1);
    w.text("square.raw", 12);
    w.zeros(3);  // data pointer, patched below
    w.u32(kSampleLength);
    w.u32(0);
    w.u32(kSampleLength);
    w.u8(64);
    w.u8(0);
    w.u8(0);
    w.u8(1);  // looped, 8-bit mono
    w.u32(8363);
    w.zeros(12);
    w.text("square", 28);
    w.text("SCRS", 4);

    w.align(16);
    const std::size_t data = w.size() / 16;
    // The 24-bit data pointer keeps its highest byte first, at 0x0D after the type byte and the
    // 12-byte name, followed by the low 16 bits in little-endian order.
    w.bytes[sampleHeader + 0x0D] = static_cast<std::uint8_t>(data >> 16);
    w.patch16(sampleHeader + 0x0E, data & 0xFFFF);
    // Unsigned samples centre on 0x80, so these values swing 64 above and below silence.
    for (int i = 0; i < kSampleLength; ++i) w.u8(i < kSampleLength / 2 ? 0xC0 : 0x40);

    for (int p = 0; p < song.patterns; ++p) {
        w.align(16);
        w.patch16(patternPointers + 2 * static_cast<std::size_t>(p), static_cast<unsigned>(w.size() / 16));
        const std::size_t start = w.size();
        w.u16(0);
        for (int row = 0; row < 64; ++row) {
            if (row == 0) {
                const int note = noteOf(p);
                w.u8(0x20 | 0x40);  // channel 0: note, instrument and volume
                // The octave goes in the high four bits and the semitone in the low four: pattern
                // 1 has note 50, stored as 0x42.
                w.u8(static_cast<unsigned>((note / 12) << 4 | note % 12));
                w.u8(1);
                w.u8(64);
            }
            // The break's parameter 0 resumes at row 0 of the next order. With rowsPerPattern
            // above 64 no row matches and no break is written.
            if (row == song.rowsPerPattern - 1) {
                w.u8(0x80 | 1);  // channel 1: command
                w.u8(kBreak);
                w.u8(0);
            }
            // A zero byte ends each row, including empty ones, so all 64 rows are present even
            // when a break stops playback earlier.
            w.u8(0);
        }
        // The stored length includes its own two bytes.
        w.patch16(start, static_cast<unsigned>(w.size() - start));
    }
    return w.bytes;
}

// Writes the same song as an IT module. Pointers here are 32-bit byte offsets from the start of
// the file, so nothing needs aligning, and the order list takes a single 255 without padding.
std::vector<std::uint8_t> writeIt(const TinySong& song)
{
    Writer w;
    const int orderCount = static_cast<int>(song.orders.size()) + 1;
    w.text("IMPM", 4);
    w.text("tiny it", 26);
    w.u16(0x1004);
    w.u16(static_cast<unsigned>(orderCount));
    w.u16(0);  // instruments
    w.u16(1);  // samples
    w.u16(static_cast<unsigned>(song.patterns));
    w.u16(0x0214);
    w.u16(0x0214);
    w.u16(1 | 8);  // stereo, linear slides, samples without instruments
    w.u16(0);
    w.u8(128);
    w.u8(48);
    w.u8(static_cast<unsigned>(song.speed));
    w.u8(static_cast<unsigned>(song.tempo));
    w.u8(128);
    w.u8(0);
    w.u16(0);
    w.u32(0);
    w.u32(0);
    // The first two channels are panned to the centre; adding 128 disables the rest.
    for (int c = 0; c < 64; ++c) w.u8(c < 2 ? 32 : 32 | 128);
    for (int c = 0; c < 64; ++c) w.u8(64);
    for (int order : song.orders) w.u8(static_cast<unsigned>(order));
    w.u8(255);
    const std::size_t samplePointer = w.size();
    w.u32(0);
    const std::size_t patternPointers = w.size();
    for (int p = 0; p < song.patterns; ++p) w.u32(0);

    w.patch32(samplePointer, static_cast<std::uint32_t>(w.size()));
    const std::size_t sampleHeader = w.size();
    w.text("IMPS", 4);
    w.text("square.raw", 12);
    w.u8(0);
    w.u8(64);
    w.u8(1 | 0x10);  // has data, looped, 8-bit
    w.u8(64);
    w.text("square", 26);
    w.u8(1);  // signed samples
    w.u8(0);
    w.u32(kSampleLength);
    w.u32(0);
    w.u32(kSampleLength);
    w.u32(8363 * 2);
    w.u32(0);
    w.u32(0);
    w.u32(0);  // data pointer, patched below
    w.zeros(4);
    // The pointer field lies 0x48 = 72 bytes into the sample header: 48 bytes of names and
    // single-byte fields, then six 32-bit values.
    w.patch32(sampleHeader + 0x48, static_cast<std::uint32_t>(w.size()));
    // As signed bytes these are +64 and -64, the same wave that the S3M writer stores unsigned.
    for (int i = 0; i < kSampleLength; ++i) w.u8(i < kSampleLength / 2 ? 0x40 : 0xC0);

    for (int p = 0; p < song.patterns; ++p) {
        w.patch32(patternPointers + 4 * static_cast<std::size_t>(p), static_cast<std::uint32_t>(w.size()));
        const std::size_t header = w.size();
        w.u16(0);
        w.u16(64);
        w.zeros(4);
        for (int row = 0; row < 64; ++row) {
            if (row == 0) {
                w.u8(0x80 | 1);  // channel 0 with a mask
                // The mask announces what follows: 1 a note, 2 an instrument, 4 a volume. The
                // break below uses 8, for a command and its parameter.
                w.u8(1 | 2 | 4);
                // Note numbers are written twelve higher than noteOf gives, so pattern 0 stores
                // 60.
                w.u8(static_cast<unsigned>(noteOf(p) + 12));
                w.u8(1);
                w.u8(64);
            }
            if (row == song.rowsPerPattern - 1) {
                w.u8(0x80 | 2);  // channel 1 with a mask
                w.u8(8);
                w.u8(kBreak);
                w.u8(0);
            }
            w.u8(0);
        }
        // Unlike the S3M length, this one leaves out the pattern's own 8-byte header.
        w.patch16(header, static_cast<unsigned>(w.size() - header - 8));
    }
    return w.bytes;
}
