#include "picture/internal/PictureDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace picture {

unsigned EntryReader::read(void* buffer, unsigned size, unsigned count)
{
    if (size == 0 || count == 0) return 0;
    if (position_ >= size_) {
        ranShort_ = true;
        return 0;
    }
    const std::uint64_t wanted = static_cast<std::uint64_t>(size) * count;
    const std::uint64_t copied = std::min(wanted, size_ - position_);
    if (copied < wanted) ranShort_ = true;
    std::memcpy(buffer, data_ + position_, static_cast<size_t>(copied));
    position_ += copied;
    return static_cast<unsigned>(copied / size);
}

int EntryReader::seek(long offset, int origin)
{
    std::int64_t base = 0;
    switch (origin) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
    case SEEK_END: base = static_cast<std::int64_t>(size_); break;
    default: return -1;
    }
    const std::int64_t target = base + offset;
    if (target < 0) return -1;
    position_ = static_cast<std::uint64_t>(target);
    return 0;
}

}  // namespace picture
