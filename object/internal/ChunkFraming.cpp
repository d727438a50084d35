#include "object/internal/ChunkFraming.h"

namespace object {

namespace {

constexpr std::uint32_t kForm = chunkId("FORM");
constexpr std::uint32_t kBlank = chunkId("    ");

}  // namespace

void ChunkFraming::skipPad(ChunkCursor& cursor, std::size_t length) const
{
    if (pad_ && length % 2 == 1) cursor.skip(1);
}

ChunkCursor ChunkFraming::takeChunk(ChunkCursor& file, std::uint32_t length) const
{
    ChunkCursor data = file.take(length);
    skipPad(file, length);
    return data;
}

bool ChunkFraming::next(ChunkCursor& container, SubChunk& out) const
{
    if (container.remaining() < subChunkHeader()) return false;
    out.id = container.id4();
    out.length = wide_ ? container.u4() : container.u2();
    out.data = container.take(out.length);
    skipPad(container, out.length);
    out.form = wide_ && out.id == kForm;
    if (out.form) out.id = out.data.id4();
    return true;
}

ChunkCursor& ChunkFraming::openingFields(ChunkCursor& container, ChunkCursor& store) const
{
    if (!wide_) return container;
    store = ChunkCursor(nullptr, 0, 0);
    ChunkCursor look = container;
    if (look.remaining() < subChunkHeader() || look.id4() != kBlank) return store;
    SubChunk fields;
    next(container, fields);
    store = fields.data;
    return store;
}

}  // namespace object
