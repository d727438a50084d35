// Test data for the pack tests: seeded generators of random, text-like and
// run-heavy bytes, and the pack stream of given bytes made by libbz2.
#pragma once

#include "tools/xbq/PackStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace packtest {

inline std::vector<std::uint8_t> randomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// Words from a small vocabulary with punctuation and line breaks.
inline std::vector<std::uint8_t> textBytes(std::size_t size, std::uint32_t seed)
{
    static const char* const kWords[] = {"the", "water", "cave",  "light",  "falls",   "over", "stone", "and",
                                         "a",   "scene", "moves", "slowly", "through", "fog",  "of",    "green"};
    std::mt19937 rng(seed);
    std::string text;
    while (text.size() < size) {
        text += kWords[rng() % 16];
        text += rng() % 11 == 0 ? ".\n" : " ";
    }
    return std::vector<std::uint8_t>(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(size));
}

// Runs of one byte of every length from 1 to 600, so the run-length stage
// sees counts from 0 to 251 and runs split across several counts.
inline std::vector<std::uint8_t> runBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes;
    std::size_t length = 1;
    while (bytes.size() < size) {
        bytes.insert(bytes.end(), std::min(length, size - bytes.size()), static_cast<std::uint8_t>(rng() % 4));
        length = length % 600 + 1;
    }
    return bytes;
}

inline std::vector<std::uint8_t> packStream(const std::vector<std::uint8_t>& data, int blockDigit)
{
    std::vector<std::uint8_t> stream;
    std::string error;
    EXPECT_TRUE(tools::compressToPackStream(data, blockDigit, stream, error)) << error;
    return stream;
}

}  // namespace packtest
