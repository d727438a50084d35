// Decodes BMP, JPEG, PCX and PNG bytes held in memory (and TGA and IFF for
// the tools) into 32-bit pixels with FreeImage (TGA with our own decoder),
// reading through callbacks that never leave the given bytes, and refuses a picture whose data ends
// before its header says it does. Picture uses it before the upload; the
// decoding fuzz target calls it alone.
#pragma once

#include "picture/PictureFormats.h"

#include <cstdint>
#include <string>
#include <vector>

namespace picture {

// Read position of one decode over a block of bytes, with the C library's
// read, seek and tell conventions; nothing is ever read beyond `size`.
class EntryReader {
public:
    EntryReader(const std::uint8_t* data, std::uint32_t size) : data_(data), size_(size) {}

    // Copies what is left of size * count bytes; returns the whole items copied.
    unsigned read(void* buffer, unsigned size, unsigned count);
    // Origin 0 start, 1 current, 2 end. 0 on success; -1 for an unknown origin
    // or a position before the start (the position then stays).
    int seek(long offset, int origin);
    long tell() const { return static_cast<long>(position_); }

    // Whether a read since the last forgetShortReads asked for more than was
    // left: the reader wanted data the block does not hold.
    bool ranShort() const { return ranShort_; }
    void forgetShortReads() { ranShort_ = false; }

private:
    const std::uint8_t* data_;
    std::uint64_t size_;
    std::uint64_t position_ = 0;
    bool ranShort_ = false;
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, bottom row first; per pixel blue, green, red
    // and a fourth byte (alpha or filler).
    std::vector<std::uint8_t> pixels;
};

// Pictures beyond these sizes are refused before their pixels are decoded.
constexpr int kMaxPictureSide = 8192;
constexpr std::int64_t kMaxPicturePixels = 4096LL * 4096LL;

// False with a reason when the bytes are not a supported picture, cannot be
// decoded, or are damaged: cut short, or shorter than their header says.
bool decodePicture(const std::uint8_t* data, std::uint32_t size, DecodedPicture& picture, std::string& error,
                   PictureFormats formats = PictureFormats::Demo);

}  // namespace picture
