/*
 * Measures how far a pixel lies from lettering held as a table of polylines. For each character
 * the pixel is moved into that letter's 4 by 6 grid, compared with the letter's segments, and the
 * smallest distance is scaled back to pixels. Width and distance share one advance per character,
 * so text centred by its width lines up with what is drawn.
 */
#include "content/Lettering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <vector>

namespace content {
namespace {

// Letters on a grid 4 wide and 6 high, y downward; each polyline ends with a
// negative x. One letter cell is 5.5 units wide, gap included.
constexpr float End = -1;
// The 4 units of the letter plus a gap of 1.5.
constexpr float Advance = 5.5f;

struct Glyph {
    char c;
    // Coordinates must not be negative, since a negative x marks a separator. The separator takes
    // two values so that x stays on even indices.
    std::vector<float> strokes;  // x, y pairs; End, End separates polylines
};

// Built on the first call and kept, so pointers from findGlyph stay valid.
const std::vector<Glyph>& glyphs()
{
    static const std::vector<Glyph> table = {
        {'A', {0, 6, 0, 2, 2, 0, 4, 2, 4, 6, End, End, 0, 3.5f, 4, 3.5f}},
        {'B', {0, 0, 0, 6, 3, 6, 4, 5, 4, 4, 3, 3, 0, 3, End, End, 0, 0, 3, 0, 4, 1, 4, 2, 3, 3}},
        {'C', {4, 1, 3, 0, 1, 0, 0, 1, 0, 5, 1, 6, 3, 6, 4, 5}},
        {'D', {0, 0, 0, 6, 2.5f, 6, 4, 4.5f, 4, 1.5f, 2.5f, 0, 0, 0}},
        {'E', {4, 0, 0, 0, 0, 6, 4, 6, End, End, 0, 3, 3, 3}},
        {'F', {4, 0, 0, 0, 0, 6, End, End, 0, 3, 3, 3}},
        {'G', {4, 1, 3, 0, 1, 0, 0, 1, 0, 5, 1, 6, 3, 6, 4, 5, 4, 3.5f, 2.5f, 3.5f}},
        {'H', {0, 0, 0, 6, End, End, 4, 0, 4, 6, End, End, 0, 3, 4, 3}},
        {'I', {1, 0, 3, 0, End, End, 2, 0, 2, 6, End, End, 1, 6, 3, 6}},
        {'J', {4, 0, 4, 5, 3, 6, 1, 6, 0, 5}},
        {'K', {0, 0, 0, 6, End, End, 4, 0, 0, 3.5f, End, End, 1.2f, 2.8f, 4, 6}},
        {'L', {0, 0, 0, 6, 4, 6}},
        {'M', {0, 6, 0, 0, 2, 3, 4, 0, 4, 6}},
        {'N', {0, 6, 0, 0, 4, 6, 4, 0}},
        {'O', {1, 0, 3, 0, 4, 1, 4, 5, 3, 6, 1, 6, 0, 5, 0, 1, 1, 0}},
        {'P', {0, 6, 0, 0, 3, 0, 4, 1, 4, 2, 3, 3, 0, 3}},
        {'Q', {1, 0, 3, 0, 4, 1, 4, 5, 3, 6, 1, 6, 0, 5, 0, 1, 1, 0, End, End, 2.5f, 4.5f, 4, 6}},
        {'R', {0, 6, 0, 0, 3, 0, 4, 1, 4, 2, 3, 3, 0, 3, End, End, 2, 3, 4, 6}},
        {'S', {4, 1, 3, 0, 1, 0, 0, 1, 0, 2, 1, 3, 3, 3, 4, 4, 4, 5, 3, 6, 1, 6, 0, 5}},
        {'T', {0, 0, 4, 0, End, End, 2, 0, 2, 6}},
        {'U', {0, 0, 0, 5, 1, 6, 3, 6, 4, 5, 4, 0}},
        {'V', {0, 0, 2, 6, 4, 0}},
        {'W', {0, 0, 1, 6, 2, 3, 3, 6, 4, 0}},
        {'X', {0, 0, 4, 6, End, End, 4, 0, 0, 6}},
        {'Y', {0, 0, 2, 3, 4, 0, End, End, 2, 3, 2, 6}},
        {'Z', {0, 0, 4, 0, 0, 6, 4, 6}},
        {'!', {2, 0, 2, 4, End, End, 2, 5.7f, 2, 5.8f}},
        {'.', {2, 5.7f, 2, 5.8f}},
        {'-', {1, 3, 3, 3}},
        {'0', {1, 0, 3, 0, 4, 1, 4, 5, 3, 6, 1, 6, 0, 5, 0, 1, 1, 0, End, End, 4, 1, 0, 5}},
        {'1', {1, 1, 2, 0, 2, 6, End, End, 1, 6, 3, 6}},
        {'2', {0, 1, 1, 0, 3, 0, 4, 1, 4, 2, 0, 6, 4, 6}},
        {'3', {0, 1, 1, 0, 3, 0, 4, 1, 4, 2, 3, 3, 4, 4, 4, 5, 3, 6, 1, 6, 0, 5, End, End, 1.5f, 3, 3, 3}},
    };
    return table;
}

float segmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    // Projects the point on the segment; a segment of zero length is treated as its start point.
    float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = ax + t * dx - px, ey = ay + t * dy - py;
    return std::sqrt(ex * ex + ey * ey);
}

const Glyph* findGlyph(char c)
{
    // toupper needs a value in unsigned char range, hence the inner cast.
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : glyphs())
        if (g.c == upper) return &g;
    return nullptr;
}

}  // namespace

float textWidth(std::string_view text, float height)
{
    if (text.empty()) return 0;
    // The gap after the last letter is left out: two letters at height 12 give (11 - 1.5) * 2 = 19
    // pixels.
    return (Advance * static_cast<float>(text.size()) - 1.5f) * height / 6.0f;
}

// The weight is already subtracted, so the result is negative inside a stroke and zero on its
// edge. Characters without a glyph, such as a space, still take up a cell. The height must be
// above zero because the scale is a divisor.
float strokeDistance(std::string_view text, const TextLayout& layout, float px, float py)
{
    const float scale = layout.height / 6.0f;
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* g = findGlyph(text[i]);
        if (!g) continue;
        const float ox = layout.x + Advance * scale * static_cast<float>(i);
        const float lx = (px - ox) / scale, ly = (py - layout.y) / scale;
        // Beyond this box every stroke is more than 3 units away, so 3 units serves as a cheap
        // lower bound; at height 60 that is 30 pixels. Effects reaching further out see a flat
        // value.
        if (lx < -3 || lx > 7 || ly < -3 || ly > 9) {
            best = std::min(best, 3 * scale);
            continue;
        }
        const std::vector<float>& s = g->strokes;
        for (size_t k = 0; k + 3 < s.size(); k += 2) {
            // Skips the pairs that would join one polyline's end to the next one's start.
            if (s[k] < 0 || s[k + 2] < 0) continue;
            best = std::min(best, segmentDistance(lx, ly, s[k], s[k + 1], s[k + 2], s[k + 3]) * scale);
        }
    }
    return best - layout.weight;
}

}  // namespace content
