// The decoder of compressed pack entries: block-sorting streams (bzip2 1.0
// blocks without signature, checksums or randomisation). The pack reader, the
// pack tool and the benchmarks call it; unpackBuffer decodes a whole entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace pack {

enum DecodeResult : int {
    DecodeOk = 0,         // unpackBuffer: done; decodeSome: needs more input or output space
    DecodeStreamEnd = 4,  // decodeSome: the end magic was read
    DecodeSequenceError = -1,
    DecodeParamError = -2,
    DecodeMemoryError = -3,
    DecodeDataError = -4,
    DecodeBadStart = -5,
    DecodeUnexpectedEnd = -7,
    DecodeOutputFull = -8,
};

using DecodeAllocate = void* (*)(void* context, std::size_t count, std::size_t size);
using DecodeRelease = void (*)(void* context, void* address);

struct DecoderState;

// Destroys the decoder state and hands its memory back to the stream's
// release function.
struct DecoderStateRelease {
    DecodeRelease release = nullptr;
    void* context = nullptr;
    void operator()(DecoderState* state) const;
};

// The caller's side of a decode: input and output windows, running totals and
// the allocation functions (null: the C heap). beginDecode creates `state`.
struct DecodeStream {
    const std::uint8_t* nextIn = nullptr;
    std::uint32_t availIn = 0;
    std::uint64_t totalIn = 0;
    std::uint8_t* nextOut = nullptr;
    std::uint32_t availOut = 0;
    std::uint64_t totalOut = 0;
    std::unique_ptr<DecoderState, DecoderStateRelease> state;
    DecodeAllocate allocate = nullptr;
    DecodeRelease release = nullptr;
    void* context = nullptr;
};

int beginDecode(DecodeStream* stream);
// Consumes input and produces output until one runs out (DecodeOk), the
// stream ends (DecodeStreamEnd) or the data is bad (a negative code).
int decodeSome(DecodeStream* stream);
int endDecode(DecodeStream* stream);

// Decodes the whole stream at `source` into `destination`. `capacity` holds
// the space on entry and the bytes written on success.
int unpackBuffer(std::uint8_t* destination, std::uint32_t* capacity, const std::uint8_t* source,
                 std::uint32_t sourceLength);

}  // namespace pack
