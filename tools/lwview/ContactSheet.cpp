/*
 * Shrinks equally sized frames to half size and tiles them into one picture. contactSheet sizes
 * and blackens the sheet, then placeHalved fills each cell, taking every pixel from blockAverage.
 * The first image sets the cell size.
 */
#include "tools/lwview/ContactSheet.h"

#include <cstddef>

namespace tools {

namespace {

// One channel of the 2 x 2 block whose top-left pixel is (x, y).
std::uint8_t blockAverage(const Image& image, int x, int y, int channel)
{
    const auto at = [&](int px, int py) {
        return unsigned(
            image.rgba[(std::size_t(py) * std::size_t(image.width) + std::size_t(px)) * 4 + std::size_t(channel)]);
    };
    // Adding 2 rounds to nearest: 10, 10, 11 and 11 sum to 42, and 44 / 4 gives 11.
    return std::uint8_t((at(x, y) + at(x + 1, y) + at(x, y + 1) + at(x + 1, y + 1) + 2) / 4);
}

void placeHalved(const Image& image, Image& sheet, int left, int top)
{
    // Halving rounds down, so an odd last row or column is dropped and no block reaches past the
    // image.
    for (int y = 0; y < image.height / 2; ++y) {
        for (int x = 0; x < image.width / 2; ++x) {
            const std::size_t to = (std::size_t(top + y) * std::size_t(sheet.width) + std::size_t(left + x)) * 4;
            for (int c = 0; c < 4; ++c) sheet.rgba[to + std::size_t(c)] = blockAverage(image, 2 * x, 2 * y, c);
        }
    }
}

}  // namespace

Image contactSheet(const std::vector<Image>& images, int columns)
{
    if (images.empty() || columns < 1) return {};
    const int cellWidth = images.front().width / 2, cellHeight = images.front().height / 2;
    // Rounds up: 7 images in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (int(images.size()) + columns - 1) / columns;
    Image sheet{cellWidth * columns, cellHeight * rows, {}};
    sheet.rgba.assign(std::size_t(sheet.width) * std::size_t(sheet.height) * 4, 0);
    for (std::size_t at = 3; at < sheet.rgba.size(); at += 4) sheet.rgba[at] = 255;  // opaque black between cells
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A skipped image still uses up its cell, because positions come from i.
        if (images[i].width != images.front().width || images[i].height != images.front().height) continue;
        placeHalved(images[i], sheet, int(i % std::size_t(columns)) * cellWidth,
                    int(i / std::size_t(columns)) * cellHeight);
    }
    return sheet;
}

}  // namespace tools
