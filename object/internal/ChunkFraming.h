// How an object file frames its chunks, chosen by its form type and the
// caller's rules: the size of a sub-chunk's length (two bytes in LWO2 and
// LWOB, four in LWO3, whose composite sub-chunks are nested FORMs), and
// whether a chunk of odd length is followed by a pad byte (IFF's rule, which
// LightWave keeps; the demo's own reader expects none). Owns nothing; used by
// the object reader and its surface readers.
#pragma once

#include "object/internal/ChunkCursor.h"

#include <cstddef>
#include <cstdint>

namespace object {

// One sub-chunk: its id (a nested FORM's type in LWO3), the length its
// header gives, and its data, failed when that length runs past its container.
struct SubChunk {
    std::uint32_t id = 0;
    bool form = false;  // a nested FORM (LWO3), whose data follows its type
    std::size_t length = 0;
    ChunkCursor data{nullptr, 0, 0};
};

class ChunkFraming {
public:
    ChunkFraming(bool wideSubChunks, bool padOddLengths) : wide_(wideSubChunks), pad_(padOddLengths) {}

    bool wideSubChunks() const { return wide_; }
    std::size_t subChunkHeader() const { return wide_ ? 8 : 6; }

    // The data of a top-level chunk whose id and U4 length were just read,
    // with the pad byte after an odd length passed over when padding holds.
    ChunkCursor takeChunk(ChunkCursor& file, std::uint32_t length) const;
    // The next sub-chunk of `container`; false when fewer bytes than a
    // sub-chunk header remain (they are left unread).
    bool next(ChunkCursor& container, SubChunk& out) const;
    // The fixed fields that open a container before its sub-chunks (a
    // surface's names, a clip's index, a still's path): in LWO2 they begin
    // the container itself, which is returned and read on; in LWO3 they are
    // the data of a leading sub-chunk with a blank id, taken into `store`
    // (empty when there is none).
    ChunkCursor& openingFields(ChunkCursor& container, ChunkCursor& store) const;

private:
    void skipPad(ChunkCursor& cursor, std::size_t length) const;

    bool wide_;
    bool pad_;
};

}  // namespace object
