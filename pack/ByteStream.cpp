/*
 * Puts a file handle and a memory block behind one set of calls, with isMemory_ choosing the
 * branch in each. File streams pass straight to stdio and leave position_ and length_ at zero.
 * Memory streams keep position_ between 0 and length_, which the reads and seeks rely on.
 */
#include "pack/ByteStream.h"

#include <cstring>

namespace pack {

std::unique_ptr<ByteStream> ByteStream::openStream(const void* nameOrBlock, const char* mode, std::uint32_t length,
                                                   bool isMemory)
{
    std::unique_ptr<ByteStream> stream(new ByteStream());
    stream->isMemory_ = isMemory;
    if (isMemory) {
        stream->block_ = static_cast<const std::uint8_t*>(nameOrBlock);
        // A null block becomes an empty stream whatever length was passed, so later reads never
        // touch it.
        stream->length_ = stream->block_ ? length : 0;
        return stream;
    }
    if (!nameOrBlock || !mode) return nullptr;
    stream->file_ = std::fopen(static_cast<const char*>(nameOrBlock), mode);
    if (!stream->file_) return nullptr;
    return stream;
}

ByteStream::~ByteStream()
{
    if (file_) std::fclose(file_);
}

int ByteStream::getByte()
{
    if (!isMemory_) return std::fgetc(file_);
    if (position_ >= length_) return -1;
    return block_[position_++];
}

std::size_t ByteStream::readBytes(void* destination, std::size_t itemSize, std::size_t itemCount)
{
    if (!isMemory_) return std::fread(destination, itemSize, itemCount, file_);
    if (itemSize == 0 || itemCount == 0) return 0;
    // Cannot wrap, because position_ never exceeds length_.
    const std::size_t left = length_ - position_;
    // A product too large for size_t is saturated, then cut to what is left.
    std::size_t wanted = itemCount > SIZE_MAX / itemSize ? SIZE_MAX : itemSize * itemCount;
    if (wanted > left) wanted = left;
    if (wanted > 0) std::memcpy(destination, block_ + position_, wanted);
    position_ += static_cast<std::uint32_t>(wanted);
    return wanted;
}

int ByteStream::seekStream(long offset, int whence)
{
    if (!isMemory_) return std::fseek(file_, offset, whence);
    long long target = 0;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = static_cast<long long>(position_) + offset; break;
    case SEEK_END: target = static_cast<long long>(length_) + offset; break;
    default: return 0;
    }
    // The end itself is a valid target: with length 10, SEEK_END and -4 gives 6, and SEEK_END and
    // 0 gives 10, where getByte() returns -1. A refused seek leaves the position unchanged.
    if (target < 0 || target > length_) return 1;
    position_ = static_cast<std::uint32_t>(target);
    return 0;
}

long ByteStream::tellStream() const
{
    if (!isMemory_) return std::ftell(file_);
    return static_cast<long>(position_);
}

}  // namespace pack
