// RGB pictures the texture generator paints (floating point, 0..1 per
// channel) and their encoders: JPEG through FreeImage, 24-bit BMP.
#pragma once

#include "formats/Bytes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace content {

// Channels may leave 0..1 while painting; the encoders clamp them.
struct Rgb {
    float r = 0, g = 0, b = 0;
    Rgb operator+(Rgb o) const { return {r + o.r, g + o.g, b + o.b}; }
    Rgb operator*(float s) const { return {r * s, g * s, b * s}; }
    Rgb operator*(Rgb o) const { return {r * o.r, g * o.g, b * o.b}; }
};

// Computes a + (b - a) * t, so t = 0 gives a and t = 1 gives b. t is not limited here.
inline Rgb mix(Rgb a, Rgb b, float t) { return a + (b + a * -1.0f) * t; }

// Pixels start black and lie row by row. at() does no range check, while blend() ignores positions
// outside the picture.
class Image {
public:
    Image(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width * height)) {}

    int width() const { return width_; }
    int height() const { return height_; }
    // (0, 0) is the top-left pixel.
    Rgb& at(int x, int y) { return pixels_[static_cast<size_t>(y * width_ + x)]; }
    const Rgb& at(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
    // Repeats the picture in both directions. The second modulo handles negatives: x = -1 at width
    // 256 gives -1, then 255.
    Rgb wrapped(int x, int y) const
    {
        x = ((x % width_) + width_) % width_;
        y = ((y % height_) + height_) % height_;
        return at(x, y);
    }
    template <typename F>
    void fill(F f)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) at(x, y) = f(x, y);
    }
    // Alpha-blends colour c over the pixel.
    void blend(int x, int y, Rgb c, float alpha)
    {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
        at(x, y) = mix(at(x, y), c, std::clamp(alpha, 0.0f, 1.0f));
    }

private:
    int width_, height_;
    std::vector<Rgb> pixels_;
};

// 0.5 becomes 127.5 and rounds up to 128.
inline unsigned toByte(float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

formats::Bytes encodeJpeg(const Image& image, int quality);
formats::Bytes encodeBmp(const Image& image);

}  // namespace content
