#include "audio/internal/Layer3Constants.h"

#include "audio/internal/Layer3Tables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace audio {

namespace {

constexpr int kMaxLevelBits = 8;
constexpr std::uint32_t kLink = 0x80000000u;

struct Symbol {
    std::uint32_t code;
    int length;
    std::uint32_t value;
};

// Fills one lookup level of `bits` bits for the symbols (codes relative to the
// level) and returns its start; longer codes go to further levels.
std::uint32_t buildLevel(std::vector<std::uint32_t>& entries, const std::vector<Symbol>& symbols, int bits)
{
    const auto start = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t size = 1u << bits;
    // Unused slots (none in a complete code) decode as value 0 using every bit.
    entries.resize(start + size, static_cast<std::uint32_t>(bits) << 8);
    for (const Symbol& symbol : symbols) {
        if (symbol.length > bits) continue;
        const int spare = bits - symbol.length;
        const std::uint32_t first = symbol.code << spare;
        for (std::uint32_t i = 0; i < (1u << spare); ++i) {
            entries[start + first + i] = symbol.value | static_cast<std::uint32_t>(symbol.length) << 8;
        }
    }
    for (std::uint32_t prefix = 0; prefix < size; ++prefix) {
        std::vector<Symbol> longer;
        int longest = 0;
        for (const Symbol& symbol : symbols) {
            const int rest = symbol.length - bits;
            if (rest <= 0 || symbol.code >> rest != prefix) continue;
            longer.push_back({symbol.code & ((1u << rest) - 1), rest, symbol.value});
            longest = std::max(longest, rest);
        }
        if (longer.empty()) continue;
        const int nextBits = std::min(longest, kMaxLevelBits);
        const std::uint32_t next = buildLevel(entries, longer, nextBits);
        entries[start + prefix] = kLink | static_cast<std::uint32_t>(nextBits) << 24 | next;
    }
    return start;
}

Layer3Constants::HuffmanTree buildTree(std::vector<std::uint32_t>& entries, const layer3::HuffmanCode* codes, int count,
                                       int rowSize)
{
    std::vector<Symbol> symbols;
    int longest = 0;
    for (int i = 0; i < count; ++i) {
        // A pair keeps x in the high and y in the low four bits.
        const auto value = static_cast<std::uint32_t>((i / rowSize) << 4 | (i % rowSize));
        symbols.push_back({codes[i].code, codes[i].length, value});
        longest = std::max<int>(longest, codes[i].length);
    }
    const int bits = std::min(longest, kMaxLevelBits);
    return {bits, buildLevel(entries, symbols, bits)};
}

// Every quadruple code followed by every combination of its sign bits (the
// sign of each set value, v first), spread over the bits they leave unused.
void buildQuadLookup(std::uint16_t (&lookup)[1 << Layer3Constants::kQuadLookupBits], const layer3::HuffmanCode* codes)
{
    constexpr int kBits = Layer3Constants::kQuadLookupBits;
    for (std::uint32_t quad = 0; quad < 16; ++quad) {
        const int setCount = std::popcount(quad);
        const int length = codes[quad].length + setCount;
        for (std::uint32_t signs = 0; signs < (1u << setCount); ++signs) {
            std::uint32_t negative = 0;
            int signBit = setCount;
            for (int value = 3; value >= 0; --value) {
                if (!((quad >> value) & 1)) continue;
                if ((signs >> --signBit) & 1) negative |= 1u << value;
            }
            const std::uint32_t prefix = (std::uint32_t{codes[quad].code} << setCount | signs) << (kBits - length);
            const auto entry = static_cast<std::uint16_t>(length | quad << 4 | negative << 8);
            std::fill_n(lookup + prefix, 1u << (kBits - length), entry);
        }
    }
}

void buildHuffman(Layer3Constants& c)
{
    for (int table = 0; table < 32; ++table) {
        const layer3::PairTable& pair = layer3::kPairTables[table];
        if (!pair.codes) continue;
        // Tables sharing code words share one tree.
        const auto earlier = std::find_if(layer3::kPairTables, layer3::kPairTables + table,
                                          [&](const layer3::PairTable& t) { return t.codes == pair.codes; });
        const int sharedIndex = static_cast<int>(earlier - layer3::kPairTables);
        c.pairTrees[table] = sharedIndex < table
                                 ? c.pairTrees[sharedIndex]
                                 : buildTree(c.huffmanEntries, pair.codes, pair.size * pair.size, pair.size);
    }
    buildQuadLookup(c.quadLookup[0], layer3::kQuadCodesA);
    buildQuadLookup(c.quadLookup[1], layer3::kQuadCodesB);
    for (int index = 0; index < 256; ++index) {
        for (int i = 0; i < 4; ++i) {
            const int bit = 8 >> i;
            c.quadValues[index][i] = (index & bit) ? ((index >> 4) & bit ? -1.0f : 1.0f) : 0.0f;
        }
    }
}

void buildIntensity(Layer3Constants& c)
{
    for (int scale = 0; scale < 2; ++scale) {
        const double io = std::pow(2.0, scale == 0 ? -0.25 : -0.5);
        for (int p = 0; p < 32; ++p) {
            double left = 1.0;
            double right = 1.0;
            if (p % 2 == 1) left = std::pow(io, (p + 1) / 2);
            if (p > 0 && p % 2 == 0) right = std::pow(io, p / 2);
            c.intensity[scale][p][0] = static_cast<float>(left);
            c.intensity[scale][p][1] = static_cast<float>(right);
        }
    }
    for (int p = 0; p < 32; ++p) {
        const double s = std::sin(p * std::numbers::pi / 12.0);
        const double co = std::cos(p * std::numbers::pi / 12.0);
        c.intensity[2][p][0] = static_cast<float>(s / (s + co));
        c.intensity[2][p][1] = static_cast<float>(co / (s + co));
    }
}

// The window of a block type at sample i of 36.
double blockWindow(int blockType, int i)
{
    const double longSine = std::sin(std::numbers::pi / 36.0 * (i + 0.5));
    switch (blockType) {
    case 1:
        if (i < 18) return longSine;
        if (i < 24) return 1.0;
        if (i < 30) return std::sin(std::numbers::pi / 12.0 * (i - 18 + 0.5));
        return 0.0;
    case 3:
        if (i < 6) return 0.0;
        if (i < 12) return std::sin(std::numbers::pi / 12.0 * (i - 6 + 0.5));
        if (i < 18) return 1.0;
        return longSine;
    default: return longSine;
    }
}

// Output twiddle and sign of IMDCT output i of 2n for an n-point input.
double imdctFactor(int i, int n)
{
    const double twiddle = 0.5 / std::cos((2 * imdctSource(i, n) + 1) * std::numbers::pi / (4.0 * n));
    return i < n / 2 ? twiddle : -twiddle;
}

void buildImdct(Layer3Constants& c)
{
    for (int n = 0; n < 5; ++n) {
        for (int p = 0; p < 9; ++p)
            c.cos9[n][p] = static_cast<float>(std::cos((2 * n + 1) * p * std::numbers::pi / 18.0));
    }
    for (int n = 0; n < 9; ++n)
        c.twiddle9[n] = static_cast<float>(0.5 / std::cos((2 * n + 1) * std::numbers::pi / 36.0));
    for (int n = 0; n < 2; ++n) {
        for (int p = 0; p < 3; ++p)
            c.cos3[n][p] = static_cast<float>(std::cos((2 * n + 1) * p * std::numbers::pi / 6.0));
    }
    for (int n = 0; n < 3; ++n)
        c.twiddle3[n] = static_cast<float>(0.5 / std::cos((2 * n + 1) * std::numbers::pi / 12.0));
    for (int type = 0; type < 4; ++type) {
        for (int i = 0; i < 36; ++i)
            c.longWindow[type][i] = static_cast<float>(blockWindow(type, i) * imdctFactor(i, 18));
    }
    for (int i = 0; i < 12; ++i) {
        c.shortWindow[i] = static_cast<float>(std::sin(std::numbers::pi / 12.0 * (i + 0.5)) * imdctFactor(i, 6));
    }
}

// The standard's window coefficient D[i] times 16384.
double synthesisCoefficient(int i)
{
    const int mirrored = i <= 256 ? i : 512 - i;
    const double value = layer3::kSynthesisWindow[mirrored] / 65536.0 * 16384.0;
    return i <= 256 || i % 64 == 0 ? value : -value;
}

void buildSynthesis(Layer3Constants& c)
{
    for (int n = 32; n >= 2; n /= 2) {
        for (int k = 0; k < n / 2; ++k) {
            c.dctFactors[32 - n + k] =
                static_cast<float>(1.0 / (2.0 * std::cos((2 * k + 1) * std::numbers::pi / (2.0 * n))));
        }
    }
    for (int tap = 0; tap < 8; ++tap) {
        const int base = 64 * tap;
        for (int j = 0; j < 16; ++j) {
            c.window[tap][0][j] = static_cast<float>(synthesisCoefficient(base + j));
            c.window[tap][1][j] = static_cast<float>(-synthesisCoefficient(base + 32 + j));
            c.window[tap][2][j] = j == 0 ? 0.0f : static_cast<float>(-synthesisCoefficient(base + 32 - j));
            c.window[tap][3][j] = static_cast<float>(-synthesisCoefficient(j == 0 ? base + 48 : base + 64 - j));
        }
    }
}

void buildReorder(int (&reorder)[3][576], const int* bands)
{
    for (int k = 0; k < 576; ++k) {
        reorder[0][k] = k;
        reorder[2][k] = k;
    }
    for (int band = 0; band < 13; ++band) {
        const int start = 3 * bands[band];
        const int width = bands[band + 1] - bands[band];
        for (int window = 0; window < 3; ++window) {
            for (int m = 0; m < width; ++m) {
                const int k = start + window * width + m;
                reorder[1][k] = start + window + 3 * m;
                if (band >= 3) reorder[2][k] = start + window + 3 * m;
            }
        }
    }
}

}  // namespace

Layer3Constants::Layer3Constants()
{
    for (int g = 0; g < 256; ++g) gainTable[g] = static_cast<float>(std::pow(2.0, (g - 210) / 4.0));
    for (int i = 0; i < 65; ++i) halfPowers[i] = static_cast<float>(std::pow(2.0, -i / 2.0));
    for (int i = 0; i <= kMaxQuantised; ++i) powerTable[i] = static_cast<float>(std::pow(i, 4.0 / 3.0));
    buildHuffman(*this);
    for (int rate = 0; rate < 6; ++rate) buildReorder(reorder[rate], layer3::kShortBands[rate]);
    buildIntensity(*this);
    for (int i = 0; i < 8; ++i) {
        const double root = std::sqrt(1.0 + layer3::kAntialias[i] * layer3::kAntialias[i]);
        antialiasCs[i] = static_cast<float>(1.0 / root);
        antialiasCa[i] = static_cast<float>(layer3::kAntialias[i] / root);
    }
    buildImdct(*this);
    buildSynthesis(*this);
}

const Layer3Constants& layer3Constants()
{
    static const Layer3Constants constants;
    return constants;
}

}  // namespace audio
