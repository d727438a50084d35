#include "content/Pictures.h"

#include "content/Lettering.h"
#include "content/PaintedImage.h"
#include "content/Random.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace content {
namespace {

constexpr Rgb ColourKey{1.0f, 128.0f / 255.0f, 0.0f};

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Tileable fractal noise over the picture: (x, y) in pixels, `cells` noise
// cells across the picture at the lowest octave.
float tiled(const Image& img, int x, int y, int cells, std::uint32_t seed, int octaves)
{
    const double fx = static_cast<double>(x) / img.width() * cells;
    const double fy = static_cast<double>(y) / img.height() * cells;
    return static_cast<float>(fractalNoise(fx, fy, 0.5, seed, octaves, cells));
}

// Distance to the nearest of a set of tileable cell points and to the second
// nearest (a Voronoi pattern), in units of one cell.
struct CellDistance {
    float nearest, second;
    int id;
};

CellDistance cellular(float u, float v, int cells, std::uint32_t seed)
{
    const float x = u * cells, y = v * cells;
    const int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    CellDistance d{9, 9, 0};
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            const int gx = ((cx + i) % cells + cells) % cells, gy = ((cy + j) % cells + cells) % cells;
            const float px = static_cast<float>(cx + i) + static_cast<float>(latticeValue(gx, gy, 0, seed));
            const float py = static_cast<float>(cy + j) + static_cast<float>(latticeValue(gx, gy, 1, seed));
            const float dist = std::hypot(px - x, py - y);
            if (dist < d.nearest) {
                d.second = d.nearest;
                d.nearest = dist;
                d.id = gx + gy * cells;
            } else if (dist < d.second) {
                d.second = dist;
            }
        }
    return d;
}

Image grassyDirt()
{
    Image img(512, 512);
    img.fill([&](int x, int y) {
        const float big = tiled(img, x, y, 4, 11, 5);
        const float fine = tiled(img, x, y, 64, 12, 2);
        const float blades = tiled(img, x, y, 128, 13, 1);
        const Rgb dirt{0.36f, 0.27f, 0.17f}, grass{0.22f, 0.42f, 0.12f}, lush{0.35f, 0.55f, 0.16f};
        const float g = clamp01((big - 0.42f) * 4.0f);
        Rgb c = mix(dirt, mix(grass, lush, fine), g);
        c = c * (0.75f + 0.5f * fine) * (blades > 0.72f ? 1.25f : 1.0f);
        return c;
    });
    return img;
}

// Stone: layered grey-blue rock with light veins, lit from the top so that a
// sphere map of it reads as a lit, glossy surface.
Image stone()
{
    Image img(256, 256);
    img.fill([&](int x, int y) {
        const float n = tiled(img, x, y, 6, 21, 6);
        const float veins =
            1.0f - std::fabs(std::sin((static_cast<float>(x) * 0.02f + n * 9.0f) * std::numbers::pi_v<float>));
        const float shade = 1.1f - 0.55f * static_cast<float>(y) / 256.0f;
        Rgb c = mix(Rgb{0.30f, 0.31f, 0.34f}, Rgb{0.62f, 0.60f, 0.58f}, n);
        c = c + Rgb{0.25f, 0.24f, 0.22f} * std::pow(veins, 12.0f);
        return c * shade;
    });
    return img;
}

Image pebbles()
{
    Image img(256, 256);
    img.fill([&](int x, int y) {
        const float u = static_cast<float>(x) / 256.0f, v = static_cast<float>(y) / 256.0f;
        const CellDistance d = cellular(u, v, 12, 31);
        const float edge = d.second - d.nearest;
        const float tone = static_cast<float>(latticeValue(d.id, 7, 3, 32));
        const float grain = tiled(img, x, y, 32, 33, 3);
        Rgb stoneColour = mix(Rgb{0.45f, 0.42f, 0.38f}, Rgb{0.75f, 0.70f, 0.62f}, tone);
        if (tone > 0.8f) stoneColour = Rgb{0.55f, 0.40f, 0.32f};
        const float dome = clamp01(edge * 4.0f);
        const float highlight = clamp01(1.0f - d.nearest * 3.0f) * 0.25f;
        Rgb c = stoneColour * (0.55f + 0.45f * dome) * (0.85f + 0.3f * grain) + Rgb{highlight, highlight, highlight};
        if (edge < 0.06f) c = Rgb{0.12f, 0.10f, 0.09f} * (0.6f + grain);
        return c;
    });
    return img;
}

Image starField()
{
    Image img(512, 512);
    img.fill([&](int x, int y) {
        const float cloud = tiled(img, x, y, 3, 41, 6);
        const float band = clamp01((cloud - 0.45f) * 2.5f);
        const float hue = tiled(img, x, y, 2, 42, 3);
        Rgb c =
            mix(Rgb{0.01f, 0.01f, 0.04f}, mix(Rgb{0.22f, 0.08f, 0.30f}, Rgb{0.05f, 0.18f, 0.32f}, hue), band * band);
        return c;
    });
    Random rng(43);
    for (int i = 0; i < 1400; ++i) {
        const int sx = rng.below(512), sy = rng.below(512);
        const float brightness = static_cast<float>(std::pow(rng.uniform(), 3.0) * 0.9 + 0.1);
        const Rgb tint =
            rng.uniform() < 0.2 ? Rgb{1.0f, 0.85f, 0.7f} : (rng.uniform() < 0.3 ? Rgb{0.7f, 0.8f, 1.0f} : Rgb{1, 1, 1});
        const int radius = brightness > 0.7f ? 2 : 1;
        for (int dy = -radius; dy <= radius; ++dy)
            for (int dx = -radius; dx <= radius; ++dx) {
                const float fall = std::exp(-static_cast<float>(dx * dx + dy * dy) * (brightness > 0.7f ? 0.8f : 2.5f));
                Rgb& p = img.at((sx + dx + 512) % 512, (sy + dy + 512) % 512);
                p = p + tint * (brightness * fall);
            }
    }
    return img;
}

Image fogWisps()
{
    Image img(256, 256);
    img.fill([&](int x, int y) {
        const float n = tiled(img, x, y, 4, 51, 5);
        const float w = tiled(img, x, y, 2, 52, 3);
        const float v = clamp01((n * 0.7f + w * 0.5f - 0.42f) * 1.8f);
        return Rgb{0.85f, 0.88f, 0.92f} * (v * v);
    });
    return img;
}

Image water()
{
    Image img(256, 256);
    img.fill([&](int x, int y) {
        const float u = static_cast<float>(x) / 256.0f, v = static_cast<float>(y) / 256.0f;
        const float warpU = u + 0.08f * (tiled(img, x, y, 4, 61, 3) - 0.5f);
        const float warpV = v + 0.08f * (tiled(img, x + 97, y + 31, 4, 62, 3) - 0.5f);
        const CellDistance d = cellular(warpU, warpV, 8, 63);
        const float caustic = std::pow(clamp01(1.0f - (d.second - d.nearest) * 5.0f), 3.0f);
        const float depth = tiled(img, x, y, 2, 64, 3);
        Rgb c = mix(Rgb{0.02f, 0.12f, 0.25f}, Rgb{0.05f, 0.35f, 0.45f}, depth);
        return c + Rgb{0.55f, 0.85f, 0.90f} * caustic;
    });
    return img;
}

// Floor of large stone tiles with worn edges, four tiles across.
Image floorTiles()
{
    Image img(512, 512);
    img.fill([&](int x, int y) {
        const int tileX = x / 128, tileY = y / 128;
        const float fx = static_cast<float>(x % 128) / 128.0f, fy = static_cast<float>(y % 128) / 128.0f;
        const float edge = std::min(std::min(fx, 1 - fx), std::min(fy, 1 - fy));
        const float grain = tiled(img, x, y, 16, 71, 4);
        const float tone = static_cast<float>(latticeValue(tileX, tileY, 0, 72));
        const bool dark = (tileX + tileY) % 2 == 1;
        Rgb c = dark ? Rgb{0.22f, 0.20f, 0.24f} : Rgb{0.62f, 0.58f, 0.52f};
        c = c * (0.8f + 0.35f * grain + 0.15f * tone);
        if (edge < 0.03f)
            c = Rgb{0.08f, 0.07f, 0.07f};
        else if (edge < 0.07f)
            c = c * 0.7f;
        return c;
    });
    return img;
}

// Riveted steel plates, two across, with scratches and rust spots.
Image metalPlates()
{
    Image img(256, 256);
    img.fill([&](int x, int y) {
        const float fx = static_cast<float>(x % 128), fy = static_cast<float>(y % 128);
        const float scratch = tiled(img, x * 8, y, 64, 81, 2);
        const float rust = tiled(img, x, y, 6, 82, 5);
        const float brushed = 0.85f + 0.15f * scratch;
        Rgb c = Rgb{0.55f, 0.57f, 0.60f} * brushed * (0.9f + 0.2f * fy / 128.0f);
        c = mix(c, Rgb{0.45f, 0.25f, 0.12f}, clamp01((rust - 0.6f) * 3.0f));
        if (fx < 3 || fy < 3)
            c = Rgb{0.15f, 0.15f, 0.16f};
        else if (fx < 6 || fy < 6)
            c = c * 1.25f;
        for (float rx : {12.0f, 64.0f, 116.0f})
            for (float ry : {12.0f, 64.0f, 116.0f}) {
                if (rx == 64.0f && ry == 64.0f) continue;
                const float d = std::hypot(fx - rx, fy - ry);
                if (d < 5) c = Rgb{0.75f, 0.76f, 0.78f} * (1.2f - d / 6.0f);
            }
        return c;
    });
    return img;
}

void drawEllipse(Image& img, float cx, float cy, float rx, float ry, Rgb colour, float alpha = 1.0f)
{
    for (int y = static_cast<int>(cy - ry - 1); y <= static_cast<int>(cy + ry + 1); ++y)
        for (int x = static_cast<int>(cx - rx - 1); x <= static_cast<int>(cx + rx + 1); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx, dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            const float d = (std::sqrt(dx * dx + dy * dy) - 1.0f) * std::min(rx, ry);
            img.blend(x, y, colour, alpha * clamp01(0.5f - d));
        }
}

void drawText(Image& img, std::string_view text, TextLayout layout, Rgb fill, Rgb outline, float outlineWidth)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const float d = strokeDistance(text, layout, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (d > outlineWidth + 1) continue;
            img.blend(x, y, outline, clamp01(outlineWidth + 0.5f - d));
            img.blend(x, y, fill, clamp01(0.5f - d));
        }
}

void drawCentredText(Image& img, std::string_view text, float y, float height, float weight, Rgb fill, Rgb outline)
{
    const float width = textWidth(text, height);
    drawText(img, text, {(static_cast<float>(img.width()) - width) / 2, y, height, weight}, fill, outline,
             weight + 1.5f);
}

struct PortraitStyle {
    std::uint32_t seed;
    Rgb background1, background2;
    Rgb skin, hair, shirt;
    int hairStyle;  // 0 short, 1 long, 2 spiky, 3 cap
    bool glasses;
    const char* label;
};

// A stylised crew portrait: patterned backdrop, head and shoulders, a name
// plate at the bottom.
Image portrait(const PortraitStyle& s)
{
    Image img(256, 256);
    img.fill([&](int x, int y) {
        const float stripes = std::sin((static_cast<float>(x + y) * 0.09f)) * 0.5f + 0.5f;
        const float n = tiled(img, x, y, 4, s.seed, 3);
        return mix(s.background1, s.background2,
                   clamp01(static_cast<float>(y) / 256.0f * 0.7f + stripes * 0.2f + n * 0.2f));
    });
    drawEllipse(img, 128, 250, 95, 70, s.shirt);
    drawEllipse(img, 128, 180, 22, 30, s.skin * 0.85f);
    if (s.hairStyle == 1) drawEllipse(img, 128, 125, 62, 78, s.hair);
    drawEllipse(img, 128, 112, 50, 62, s.skin);
    switch (s.hairStyle) {
    case 0: drawEllipse(img, 128, 70, 52, 30, s.hair); break;
    case 1: drawEllipse(img, 128, 66, 54, 28, s.hair); break;
    case 2:
        for (int i = 0; i < 7; ++i) {
            const float a = std::numbers::pi_v<float> * (0.15f + 0.7f * static_cast<float>(i) / 6.0f);
            drawEllipse(img, 128 - 48 * std::cos(a), 72 - 34 * std::sin(a), 14, 22, s.hair);
        }
        drawEllipse(img, 128, 70, 48, 22, s.hair);
        break;
    default:
        drawEllipse(img, 128, 66, 56, 26, s.hair);
        drawEllipse(img, 150, 84, 46, 9, s.hair * 0.8f);
        break;
    }
    for (float ex : {108.0f, 148.0f}) {
        drawEllipse(img, ex, 110, 10, 7, Rgb{0.95f, 0.95f, 0.95f});
        drawEllipse(img, ex + 2, 111, 4.5f, 4.5f, Rgb{0.1f, 0.1f, 0.15f});
        if (s.glasses) {
            drawEllipse(img, ex, 110, 16, 12, Rgb{0.05f, 0.05f, 0.05f}, 0.85f);
            drawEllipse(img, ex - 5, 106, 4, 2, Rgb{0.8f, 0.9f, 1.0f}, 0.7f);
        }
    }
    if (s.glasses) drawEllipse(img, 128, 109, 7, 2, Rgb{0.05f, 0.05f, 0.05f});
    drawEllipse(img, 128, 128, 5, 9, s.skin * 0.8f);
    drawEllipse(img, 128, 148, 18, 6, Rgb{0.45f, 0.12f, 0.12f});
    drawEllipse(img, 128, 145, 18, 5, s.skin);
    for (int y = 218; y < 252; ++y)
        for (int x = 16; x < 240; ++x) img.blend(x, y, Rgb{0.05f, 0.05f, 0.08f}, 0.75f);
    drawCentredText(img, s.label, 224, 22, 1.6f, Rgb{1.0f, 0.9f, 0.4f}, Rgb{0.1f, 0.05f, 0.0f});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const int border = std::min(std::min(x, 255 - x), std::min(y, 255 - y));
            if (border < 6) img.at(x, y) = Rgb{0.55f, 0.42f, 0.18f} * (0.6f + 0.08f * static_cast<float>(border));
        }
    return img;
}

// A party poster: a sad face under a banner, for the crew's party remark.
Image partyPoster()
{
    Image img(256, 256);
    img.fill([&](int x, int y) {
        const float n = tiled(img, x, y, 8, 91, 4);
        const float rays = std::sin(std::atan2(static_cast<float>(y) - 150, static_cast<float>(x) - 128) * 12.0f);
        return mix(Rgb{0.35f, 0.05f, 0.25f}, Rgb{0.85f, 0.35f, 0.10f}, clamp01(0.5f + 0.3f * rays + 0.3f * (n - 0.5f)));
    });
    drawEllipse(img, 128, 150, 70, 70, Rgb{0.1f, 0.05f, 0.05f});
    drawEllipse(img, 128, 150, 64, 64, Rgb{1.0f, 0.85f, 0.15f});
    drawEllipse(img, 104, 135, 9, 13, Rgb{0.1f, 0.05f, 0.05f});
    drawEllipse(img, 152, 135, 9, 13, Rgb{0.1f, 0.05f, 0.05f});
    drawEllipse(img, 128, 190, 30, 16, Rgb{0.1f, 0.05f, 0.05f});
    drawEllipse(img, 128, 199, 32, 14, Rgb{1.0f, 0.85f, 0.15f});
    drawEllipse(img, 158, 152, 5, 8, Rgb{0.4f, 0.7f, 1.0f});
    drawCentredText(img, "DET PARTY", 14, 26, 2.2f, Rgb{1, 1, 1}, Rgb{0.1f, 0.0f, 0.1f});
    drawCentredText(img, "SUCKEN!", 48, 26, 2.2f, Rgb{1, 1, 1}, Rgb{0.1f, 0.0f, 0.1f});
    return img;
}

struct LogoLine {
    std::string_view text;
    float y, height, weight;
};

// A logo on the colour key: letters filled with a chrome gradient, bevelled
// along their strokes, ringed by a dark outline. The key shows wherever no
// letter covers the pixel, with a hard edge so no blended key colour remains.
Image logo(int width, int height, std::vector<LogoLine> lines, Rgb top, Rgb bottom)
{
    Image img(width, height);
    img.fill([&](int x, int y) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        for (const LogoLine& line : lines) {
            const TextLayout layout{(static_cast<float>(width) - textWidth(line.text, line.height)) / 2, line.y,
                                    line.height, line.weight};
            const float d = strokeDistance(line.text, layout, px, py);
            const float outline = line.weight * 0.35f + 1.5f;
            if (d > outline) continue;
            if (d > 0) return Rgb{0.05f, 0.03f, 0.08f};
            const float t = clamp01((py - layout.y + line.weight) / (line.height + 2 * line.weight));
            const float horizon = t < 0.5f ? t * 1.6f : 0.25f + t * 0.75f;
            Rgb c = mix(top, bottom, horizon);
            const float bevel = clamp01(-d / line.weight);
            c = c * (0.55f + 0.45f * std::sqrt(bevel));
            const float slope = strokeDistance(line.text, layout, px + 1, py - 1) - d;
            c = c + Rgb{0.9f, 0.9f, 1.0f} * clamp01(-slope * 1.5f) * 0.6f;
            return Rgb{clamp01(c.r), clamp01(c.g), clamp01(c.b)};
        }
        return ColourKey;
    });
    return img;
}

}  // namespace

formats::Bytes makePicture(const std::string& name)
{
    using Maker = std::function<formats::Bytes()>;
    auto jpeg = [](Image (*make)(), int quality) { return [make, quality] { return encodeJpeg(make(), quality); }; };
    auto person = [](PortraitStyle style) { return [style] { return encodeJpeg(portrait(style), 85); }; };
    static const std::map<std::string, Maker> makers = {
        {"greendirt.jpg", jpeg(grassyDirt, 82)},
        {"stein.jpg", jpeg(stone, 85)},
        {"steinchen.jpg", jpeg(pebbles, 85)},
        {"sterne.jpg", jpeg(starField, 85)},
        {"nebel.jpg", jpeg(fogWisps, 85)},
        {"wasser.jpg", jpeg(water, 85)},
        {"boden.jpg", jpeg(floorTiles, 82)},
        {"plateb.jpg", jpeg(metalPlates, 85)},
        {"detpartysucken.jpg", jpeg(partyPoster, 85)},
        {"kestra.jpg", person({101,
                               {0.10f, 0.20f, 0.45f},
                               {0.05f, 0.05f, 0.15f},
                               {0.93f, 0.76f, 0.62f},
                               {0.55f, 0.10f, 0.08f},
                               {0.15f, 0.45f, 0.35f},
                               1,
                               false,
                               "KESTRA"})},
        {"rwyle.jpg", person({102,
                              {0.40f, 0.30f, 0.10f},
                              {0.10f, 0.05f, 0.02f},
                              {0.80f, 0.62f, 0.48f},
                              {0.12f, 0.10f, 0.08f},
                              {0.55f, 0.12f, 0.12f},
                              2,
                              true,
                              "R.WYLE"})},
        {"pomba.jpg", person({103,
                              {0.15f, 0.40f, 0.20f},
                              {0.02f, 0.10f, 0.05f},
                              {0.62f, 0.45f, 0.33f},
                              {0.85f, 0.75f, 0.30f},
                              {0.20f, 0.20f, 0.55f},
                              0,
                              false,
                              "POMBA"})},
        {"mk.jpg", person({104,
                           {0.35f, 0.10f, 0.35f},
                           {0.08f, 0.02f, 0.10f},
                           {0.95f, 0.80f, 0.70f},
                           {0.25f, 0.25f, 0.30f},
                           {0.10f, 0.10f, 0.12f},
                           3,
                           true,
                           "MARLOWICK"})},
        {"Logo_Main.bmp",
         [] {
             return encodeBmp(logo(512, 256, {{"SORVANEL", 62, 72, 7.5f}, {"A TRIANGLE STORY", 166, 24, 2.6f}},
                                   Rgb{0.85f, 0.92f, 1.0f}, Rgb{0.25f, 0.30f, 0.75f}));
         }},
        {"Logo_Text.bmp",
         [] {
             return encodeBmp(
                 logo(512, 128, {{"SORVANEL", 32, 64, 5}}, Rgb{1.0f, 0.95f, 0.75f}, Rgb{0.95f, 0.45f, 0.10f}));
         }},
    };
    const auto it = makers.find(name);
    if (it == makers.end()) throw std::logic_error("no picture named " + name);
    return it->second();
}

}  // namespace content
