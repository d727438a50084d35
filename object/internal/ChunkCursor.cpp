#include "object/internal/ChunkCursor.h"

#include <bit>
#include <cstring>

namespace object {

std::string chunkIdText(std::uint32_t id)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i) {
        const auto c = char((id >> (24 - 8 * i)) & 0xFF);
        text[std::size_t(i)] = (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return text;
}

bool ChunkCursor::has(std::size_t count)
{
    if (ok_ && count <= remaining()) return true;
    ok_ = false;
    position_ = end_;
    return false;
}

std::uint8_t ChunkCursor::u1()
{
    if (!has(1)) return 0;
    return data_[position_++];
}

std::uint16_t ChunkCursor::u2()
{
    if (!has(2)) return 0;
    const std::uint8_t* p = data_ + position_;
    position_ += 2;
    return std::uint16_t((p[0] << 8) | p[1]);
}

std::uint32_t ChunkCursor::u4()
{
    if (!has(4)) return 0;
    const std::uint8_t* p = data_ + position_;
    position_ += 4;
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

float ChunkCursor::f4() { return std::bit_cast<float>(u4()); }

double ChunkCursor::f8()
{
    const std::uint64_t high = u4();
    const std::uint64_t low = u4();
    return std::bit_cast<double>(high << 32 | low);
}

std::array<float, 3> ChunkCursor::vec12()
{
    const float x = f4();
    const float y = f4();
    const float z = f4();
    return {x, y, z};
}

std::uint32_t ChunkCursor::vx()
{
    if (!has(2)) return 0;
    if (data_[position_] != 0xFF) return u2();
    if (!has(4)) return 0;
    const std::uint8_t* p = data_ + position_;
    position_ += 4;
    return (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

std::string ChunkCursor::s0()
{
    if (!has(1)) return {};
    const std::uint8_t* start = data_ + position_;
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(start, 0, remaining()));
    if (!nul) {
        ok_ = false;
        position_ = end_;
        return {};
    }
    const std::size_t length = std::size_t(nul - start);
    std::string text(reinterpret_cast<const char*>(start), length < kMaxText ? length : kMaxText);
    std::size_t consumed = length + 1;
    if (consumed % 2 == 1) ++consumed;
    // A pad byte missing at the very end of the range is forgiven: the text is complete.
    position_ += consumed <= remaining() ? consumed : remaining();
    return text;
}

void ChunkCursor::skip(std::size_t count) { position_ += count <= remaining() ? count : remaining(); }

ChunkCursor ChunkCursor::take(std::size_t length)
{
    if (length > remaining()) {
        ChunkCursor broken(data_, end_, end_);
        broken.ok_ = false;
        position_ = end_;
        return broken;
    }
    ChunkCursor part(data_, position_, position_ + length);
    position_ += length;
    return part;
}

}  // namespace object
