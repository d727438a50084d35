#include "picture/internal/TargaDecoder.h"

#include <array>
#include <new>

namespace picture {

namespace {

constexpr std::uint32_t kHeaderBytes = 18;
constexpr std::uint8_t kRunLength = 8;  // image types 9, 10, 11 are 1, 2, 3 run-length encoded
constexpr std::uint8_t kColourMapped = 1, kTrueColour = 2, kGrey = 3;
constexpr std::uint8_t kTopRowFirst = 0x20, kRightToLeft = 0x10;

using Bgra = std::array<std::uint8_t, 4>;

// Bounded reading over the picture's bytes.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}
    bool has(std::uint64_t count) const { return position_ + count <= size_; }
    std::uint8_t u1() { return has(1) ? data_[position_++] : 0; }
    std::uint32_t u2()
    {
        const std::uint32_t low = u1();
        return low | std::uint32_t(u1()) << 8;
    }
    void skip(std::uint64_t count) { position_ = has(count) ? position_ + count : size_; }
    std::uint64_t position() const { return position_; }

private:
    const std::uint8_t* data_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
};

std::uint8_t scale5(std::uint32_t value) { return std::uint8_t((value * 255 + 15) / 31); }

// One colour of `bits` bits as the file stores it: 8 grey, 15 or 16 as
// 5-5-5 (the top bit an attribute), 24 blue-green-red, 32 with alpha.
Bgra readColour(Bytes& in, std::uint32_t bits, bool grey)
{
    if (grey) {
        const std::uint8_t g = in.u1();
        if (bits == 16) in.u1();  // grey with alpha
        return {g, g, g, 255};
    }
    if (bits == 15 || bits == 16) {
        const std::uint32_t v = in.u2();
        return {scale5(v & 31), scale5((v >> 5) & 31), scale5((v >> 10) & 31), 255};
    }
    const std::uint8_t b = in.u1(), g = in.u1(), r = in.u1();
    const std::uint8_t a = bits == 32 ? in.u1() : 255;
    return {b, g, r, a};
}

struct Header {
    std::uint8_t idLength, mapType, imageType;
    std::uint32_t mapFirst, mapLength, mapBits;
    std::uint32_t width, height, pixelBits;
    std::uint8_t descriptor;
};

bool headerSupported(const Header& h)
{
    const std::uint8_t kind = h.imageType & ~kRunLength;
    if (h.imageType > 11 || h.mapType > 1 || (kind != kColourMapped && kind != kTrueColour && kind != kGrey))
        return false;
    if (kind == kColourMapped)
        return h.mapType == 1 && (h.pixelBits == 8 || h.pixelBits == 16) &&
               (h.mapBits == 15 || h.mapBits == 16 || h.mapBits == 24 || h.mapBits == 32);
    if (kind == kGrey) return h.pixelBits == 8 || h.pixelBits == 16;
    return h.pixelBits == 15 || h.pixelBits == 16 || h.pixelBits == 24 || h.pixelBits == 32;
}

}  // namespace

bool decodeTarga(const std::uint8_t* data, std::uint32_t size, DecodedPicture& picture, std::string& error)
{
    Bytes in(data, size);
    if (!in.has(kHeaderBytes)) {
        error = "picture header is damaged: the TGA file is shorter than its header";
        return false;
    }
    Header h{};
    h.idLength = in.u1();
    h.mapType = in.u1();
    h.imageType = in.u1();
    h.mapFirst = in.u2();
    h.mapLength = in.u2();
    h.mapBits = in.u1();
    in.skip(4);  // origin
    h.width = in.u2();
    h.height = in.u2();
    h.pixelBits = in.u1();
    h.descriptor = in.u1();
    if (!headerSupported(h)) {
        error = "not a TGA picture of a kind the tools read";
        return false;
    }
    if (h.width == 0 || h.height == 0 || h.width > std::uint32_t(kMaxPictureSide) ||
        h.height > std::uint32_t(kMaxPictureSide) || std::int64_t(h.width) * h.height > kMaxPicturePixels) {
        error = "picture is empty or too large";
        return false;
    }
    in.skip(h.idLength);
    std::vector<Bgra> map;
    const std::uint8_t kind = h.imageType & ~kRunLength;
    if (h.mapType == 1) {
        const std::uint64_t mapBytes = std::uint64_t(h.mapLength) * ((h.mapBits + 7) / 8);
        if (!in.has(mapBytes)) {
            error = "picture data is damaged: it ends inside its colour map";
            return false;
        }
        map.reserve(h.mapLength);
        for (std::uint32_t i = 0; i < h.mapLength; ++i) map.push_back(readColour(in, h.mapBits, false));
    }

    const std::uint64_t count = std::uint64_t(h.width) * h.height;
    const std::uint32_t pixelBytes = (h.pixelBits + 7) / 8;
    std::vector<Bgra> pixels;
    try {
        pixels.resize(count);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the picture";
        return false;
    }
    bool badIndex = false;
    const auto readPixel = [&]() -> Bgra {
        if (kind != kColourMapped) return readColour(in, h.pixelBits, kind == kGrey);
        const std::uint32_t index = h.pixelBits == 8 ? in.u1() : in.u2();
        if (index < h.mapFirst || index - h.mapFirst >= map.size()) {
            badIndex = true;
            return {0, 0, 0, 255};
        }
        return map[index - h.mapFirst];
    };
    const bool runLength = (h.imageType & kRunLength) != 0;
    for (std::uint64_t at = 0; at < count;) {
        // A packet of up to 128 pixels: a run of one repeated value, or as many raw values.
        const std::uint8_t packet = runLength ? in.u1() : 0x7F;
        const std::uint64_t length = std::min<std::uint64_t>((packet & 0x7F) + 1, count - at);
        if (!in.has(runLength && (packet & 0x80) ? pixelBytes : length * pixelBytes)) {
            error = "picture data is damaged: it ends before its header says it does";
            return false;
        }
        if (runLength && (packet & 0x80)) {
            const Bgra value = readPixel();
            for (std::uint64_t k = 0; k < length; ++k) pixels[at + k] = value;
        } else {
            for (std::uint64_t k = 0; k < length; ++k) pixels[at + k] = readPixel();
        }
        at += length;
    }
    if (badIndex) {
        error = "picture data is damaged: a colour index lies outside its colour map";
        return false;
    }

    // Out: bottom row first, left to right.
    picture.width = int(h.width);
    picture.height = int(h.height);
    try {
        picture.pixels.assign(count * 4, 0);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for the picture";
        return false;
    }
    const bool topFirst = (h.descriptor & kTopRowFirst) != 0;
    const bool rightToLeft = (h.descriptor & kRightToLeft) != 0;
    for (std::uint32_t row = 0; row < h.height; ++row) {
        const std::uint32_t outRow = topFirst ? h.height - 1 - row : row;
        for (std::uint32_t column = 0; column < h.width; ++column) {
            const std::uint32_t outColumn = rightToLeft ? h.width - 1 - column : column;
            const Bgra& p = pixels[std::size_t(row) * h.width + column];
            std::uint8_t* out = &picture.pixels[(std::size_t(outRow) * h.width + outColumn) * 4];
            for (int c = 0; c < 4; ++c) out[c] = p[std::size_t(c)];
        }
    }
    return true;
}

}  // namespace picture
