// Turns data into the pack's compressed stream: libbz2 compresses, then the
// .bz2 framing is rewritten (no signature, block checksums, randomised bit or
// stream checksum). Used by the xbq tool, the tests and the benchmarks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tools {

// Compresses with libbz2 at block size digit 1..9 and reframes the result.
// False with a reason when libbz2 fails.
bool compressToPackStream(std::span<const std::uint8_t> data, int blockDigit, std::vector<std::uint8_t>& stream,
                          std::string& error);

// Rewrites a complete .bz2 stream (one stream, blocks not randomised) into the
// pack's stream format. False with a reason when the input is not such a stream.
bool reframeBzip2(std::span<const std::uint8_t> bz2, std::vector<std::uint8_t>& stream, std::string& error);

// Compresses with libbz2 only (the .bz2 stream as the bzip2 program writes it).
bool compressBzip2(std::span<const std::uint8_t> data, int blockDigit, std::vector<std::uint8_t>& bz2,
                   std::string& error);

}  // namespace tools
