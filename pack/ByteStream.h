// Read, seek and tell with the C library's conventions over either a file or
// a borrowed memory block (never copied or freed). Used by the MP3 stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace pack {

class ByteStream {
public:
    // Memory: `length` bytes at `block`, mode unused. File: fopen(name, mode).
    // Null when the file cannot be opened.
    static std::unique_ptr<ByteStream> openStream(const void* nameOrBlock, const char* mode, std::uint32_t length,
                                                  bool isMemory);
    ~ByteStream();
    ByteStream(const ByteStream&) = delete;
    ByteStream& operator=(const ByteStream&) = delete;

    int getByte();  // 0..255, or -1 at the end
    std::size_t readBytes(void* destination, std::size_t itemSize, std::size_t itemCount);
    int seekStream(long offset, int whence);  // 0 on success; memory: 1 when the target is out of range
    long tellStream() const;

    bool isMemory() const { return isMemory_; }
    std::uint32_t length() const { return length_; }

private:
    ByteStream() = default;

    bool isMemory_ = false;
    std::uint32_t length_ = 0;
    std::uint32_t position_ = 0;
    const std::uint8_t* block_ = nullptr;
    std::FILE* file_ = nullptr;
};

}  // namespace pack
