// Growable byte buffers with big- and little-endian writers: the base of
// every writer in formats/, and used directly by the content generator, the
// headless WAV recording and mp3dec wherever they lay out bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace formats {

using Bytes = std::vector<std::uint8_t>;

inline void appendU16be(Bytes& to, unsigned v)
{
    to.push_back(static_cast<std::uint8_t>(v >> 8));
    to.push_back(static_cast<std::uint8_t>(v));
}
inline void appendU32be(Bytes& to, std::uint32_t v)
{
    appendU16be(to, v >> 16);
    appendU16be(to, v & 0xFFFF);
}
inline void appendF32be(Bytes& to, float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    appendU32be(to, bits);
}
inline void appendU16le(Bytes& to, unsigned v)
{
    to.push_back(static_cast<std::uint8_t>(v));
    to.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void appendU32le(Bytes& to, std::uint32_t v)
{
    appendU16le(to, v & 0xFFFF);
    appendU16le(to, v >> 16);
}

class ByteWriter {
public:
    void u8(unsigned v) { data_.push_back(static_cast<std::uint8_t>(v)); }
    void u16be(unsigned v) { appendU16be(data_, v); }
    void u32be(std::uint32_t v) { appendU32be(data_, v); }
    void u16le(unsigned v) { appendU16le(data_, v); }
    void u32le(std::uint32_t v) { appendU32le(data_, v); }
    void f32be(float f) { appendF32be(data_, f); }
    void s8(int v) { u8(static_cast<unsigned>(v) & 0xFF); }
    void s16le(int v) { u16le(static_cast<unsigned>(v) & 0xFFFF); }
    // Byte by byte: GCC 12 warns falsely about a range insert of a short literal.
    void text(std::string_view s)
    {
        for (char c : s) u8(static_cast<unsigned char>(c));
    }
    // Exactly n bytes: the text cut or padded with zeros.
    void fixedText(std::string_view s, size_t n)
    {
        for (size_t i = 0; i < n; ++i) u8(i < s.size() ? static_cast<unsigned char>(s[i]) : 0);
    }
    void zeros(size_t n) { data_.insert(data_.end(), n, 0); }
    void bytes(const Bytes& b) { data_.insert(data_.end(), b.begin(), b.end()); }
    void alignTo(size_t n)
    {
        while (data_.size() % n) u8(0);
    }

    void patchU16be(size_t at, unsigned v)
    {
        data_[at] = static_cast<std::uint8_t>(v >> 8);
        data_[at + 1] = static_cast<std::uint8_t>(v);
    }
    void patchU32be(size_t at, std::uint32_t v)
    {
        patchU16be(at, v >> 16);
        patchU16be(at + 2, v & 0xFFFF);
    }
    void patchU16le(size_t at, unsigned v)
    {
        data_[at] = static_cast<std::uint8_t>(v);
        data_[at + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    void patchU32le(size_t at, std::uint32_t v)
    {
        patchU16le(at, v & 0xFFFF);
        patchU16le(at + 2, v >> 16);
    }

    void patchBytes(size_t at, const Bytes& b)
    {
        std::copy(b.begin(), b.end(), data_.begin() + static_cast<std::ptrdiff_t>(at));
    }

    size_t size() const { return data_.size(); }
    const Bytes& data() const { return data_; }
    Bytes take() { return std::move(data_); }

private:
    Bytes data_;
};

}  // namespace formats
