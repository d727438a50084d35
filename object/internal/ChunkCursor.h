// Bounded big-endian reading of LWO2 primitive types over a byte range of a
// pack entry. Owns nothing; used by the object reader and its surface reader.
// A read that would pass the range's end reads nothing, returns zero, marks
// the cursor failed and moves it to the end, so no read ever leaves the range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace object {

constexpr std::uint32_t chunkId(const char (&text)[5])
{
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

// The four characters of an id, for traces.
std::string chunkIdText(std::uint32_t id);

class ChunkCursor {
public:
    // Stored strings (names, tags, paths) keep at most this many characters.
    static constexpr std::size_t kMaxText = 255;

    ChunkCursor(const std::uint8_t* data, std::size_t begin, std::size_t end) : data_(data), position_(begin), end_(end)
    {
    }

    std::size_t position() const { return position_; }
    std::size_t end() const { return end_; }
    std::size_t remaining() const { return end_ - position_; }
    bool ok() const { return ok_; }

    std::uint8_t u1();
    std::uint16_t u2();
    std::uint32_t u4();
    float f4();
    double f8();
    std::uint32_t id4() { return u4(); }
    std::array<float, 3> vec12();
    // Point or polygon index: 2 bytes, or 4 when the first byte is 0xFF.
    std::uint32_t vx();
    // Bytes up to and including a NUL, plus a pad byte when that count is
    // odd; the text keeps its first kMaxText characters.
    std::string s0();

    void skip(std::size_t count);
    void skipToEnd() { position_ = end_; }
    // A cursor over the next `length` bytes, and this cursor moves past them.
    // When they do not all fit, the part is empty and failed (a chunk that
    // runs past its container is passed over) and this cursor is at its end.
    ChunkCursor take(std::size_t length);

private:
    bool has(std::size_t count);

    const std::uint8_t* data_;
    std::size_t position_;
    std::size_t end_;
    bool ok_ = true;
};

}  // namespace object
