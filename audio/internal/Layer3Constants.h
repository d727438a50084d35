// Tables the Layer III decoder computes once and shares between decoders:
// gains and powers, Huffman lookup tables, line reordering, stereo,
// antialias, IMDCT and synthesis constants. Built on first use by Layer3Decoder.
#pragma once

#include <cstdint>
#include <vector>

namespace audio {

struct Layer3Constants {
    static constexpr int kMaxQuantised = 8206;  // 15 plus 13 linbits

    // A multi-level lookup table for one Huffman code: each level is indexed
    // by the next `bits` bits of the stream.
    struct HuffmanTree {
        int firstBits = 0;
        std::uint32_t start = 0;
    };

    float gainTable[256];                 // 2^((g - 210) / 4)
    float halfPowers[65];                 // 2^(-i / 2)
    float powerTable[kMaxQuantised + 1];  // i^(4/3)

    // Entries: a leaf holds its value in bits 0-7 and the bits it uses at its
    // level in bits 8-12; a link (bit 31) holds the next level's width in bits
    // 24-27 and its start in bits 0-23.
    std::vector<std::uint32_t> huffmanEntries;
    HuffmanTree pairTrees[32];  // by table_select; empty for 0, 4 and 14

    // A count1 quadruple with its sign bits in one look-up of the next 10 bits,
    // by table: the bits it takes (0-3), which of v w x y are set (4-7, v
    // highest) and which of those are negative (8-11). Bits 4-11 index
    // quadValues, the four values as they are stored.
    static constexpr int kQuadLookupBits = 10;
    std::uint16_t quadLookup[2][1 << kQuadLookupBits];
    float quadValues[256][4];

    // Where each Huffman-decoded line goes, by sample rate index and by block:
    // long (in order), short (window-interleaved within each band) and mixed.
    int reorder[6][3][576];

    float intensity[3][32][2];  // (left, right) factors: MPEG-2 scale 0 and 1, MPEG-1
    float antialiasCs[8];
    float antialiasCa[8];

    // IMDCT: cosines of the 9- and 3-point transforms, their twiddles, and the
    // windows with the output twiddles and signs folded in.
    float cos9[5][9];         // cos((2n + 1) p pi / 18), n = 0..4
    float twiddle9[9];        // 0.5 / cos((2n + 1) pi / 36)
    float cos3[2][3];         // cos((2n + 1) p pi / 6), n = 0..1
    float twiddle3[3];        // 0.5 / cos((2n + 1) pi / 12)
    float longWindow[4][36];  // by block type (2 unused)
    float shortWindow[12];

    // Synthesis: factors 1 / (2 cos((2k + 1) pi / 2n)) of the cosine transform
    // for n = 32, 16, 8, 4, 2 (at offset 32 - n), and the 16384-scaled window
    // as four 16-lane rows per tap pair (lane 0 of the last row serves the
    // middle output).
    float dctFactors[31];
    float window[8][4][16];

    Layer3Constants();
};

const Layer3Constants& layer3Constants();

// Which output of the transform feeds IMDCT output i (of 2n) for an n-point input.
constexpr int imdctSource(int i, int n)
{
    const int quarter = n / 2;
    if (i < quarter) return quarter + i;
    if (i < quarter + n) return n - 1 + quarter - i;
    return i - quarter - n;
}

}  // namespace audio
