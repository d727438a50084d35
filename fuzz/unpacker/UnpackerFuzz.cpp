// Any bytes as a compressed stream, decoded in one call and again in small
// pieces of input and output: both must agree byte for byte and on the
// result. With the first byte 1 modulo 8, the bytes are data instead, which must
// come back unchanged through libbz2, the reframing and the decoder.
#include "fuzz/FuzzInputs.h"
#include "pack/Unpacker.h"
#include "tools/xbq/PackStream.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int unpackInPieces(const std::uint8_t* stream, std::size_t length, std::uint32_t capacity, std::uint32_t inStep,
                   std::uint32_t outStep, std::vector<std::uint8_t>& out)
{
    pack::DecodeStream decoder;
    if (pack::beginDecode(&decoder) != pack::DecodeOk) std::abort();
    out.assign(capacity, 0);
    std::size_t fed = 0;
    int result = pack::DecodeOk;
    for (;;) {
        bool fedMore = false;
        if (decoder.availIn == 0 && fed < length) {
            decoder.nextIn = stream + fed;
            decoder.availIn = static_cast<std::uint32_t>(std::min<std::size_t>(inStep, length - fed));
            fed += decoder.availIn;
            fedMore = true;
        }
        const auto produced = static_cast<std::uint32_t>(decoder.totalOut);
        decoder.nextOut = out.data() + produced;
        decoder.availOut = std::min(outStep, capacity - produced);
        const std::uint64_t inBefore = decoder.totalIn;
        result = pack::decodeSome(&decoder);
        if (result != pack::DecodeOk) break;
        const bool progress = decoder.totalIn != inBefore || decoder.totalOut != produced;
        if (!progress && !fedMore && (fed == length || decoder.availIn != 0)) break;
    }
    const auto produced = static_cast<std::uint32_t>(decoder.totalOut);
    pack::endDecode(&decoder);
    out.resize(produced);
    if (result == pack::DecodeStreamEnd) return pack::DecodeOk;
    if (result == pack::DecodeOk) return produced < capacity ? pack::DecodeUnexpectedEnd : pack::DecodeOutputFull;
    return result;
}

void checkStream(const std::uint8_t* data, std::size_t size)
{
    if (size < 4) return;
    const std::uint32_t capacity = data[0] | data[1] << 8;
    const std::uint32_t inStep = data[2] % 16 + 1;
    const std::uint32_t outStep = data[3] * 7u + 1;
    const std::uint8_t* stream = data + 4;
    const std::size_t length = size - 4;

    std::vector<std::uint8_t> whole(capacity + 1);
    std::uint32_t written = capacity;
    const int oneShot = pack::unpackBuffer(whole.data(), &written, stream, static_cast<std::uint32_t>(length));
    std::vector<std::uint8_t> pieces;
    const int piecewise = unpackInPieces(stream, length, capacity, inStep, outStep, pieces);
    if (oneShot != piecewise) std::abort();
    if (oneShot == pack::DecodeOk &&
        (written != pieces.size() || !std::equal(pieces.begin(), pieces.end(), whole.begin())))
        std::abort();
}

void checkRoundTrip(const std::uint8_t* data, std::size_t size, int digit)
{
    std::vector<std::uint8_t> stream;
    std::string error;
    if (!tools::compressToPackStream({data, size}, digit, stream, error)) std::abort();
    std::vector<std::uint8_t> out(size + 1);
    auto capacity = static_cast<std::uint32_t>(out.size());
    if (pack::unpackBuffer(out.data(), &capacity, stream.data(), static_cast<std::uint32_t>(stream.size())) !=
            pack::DecodeOk ||
        capacity != size || std::memcmp(out.data(), data, size) != 0)
        std::abort();
}

}  // namespace

void fuzzUnpacker(FuzzInput input)
{
    if (input.empty()) return;
    const std::uint8_t mode = input[0];
    if (mode % 8 == 1)
        checkRoundTrip(input.data() + 1, input.size() - 1, 1 + (mode >> 3) % 9);
    else
        checkStream(input.data() + 1, input.size() - 1);
}
