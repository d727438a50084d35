// RGBA images (rows top first) and the contact sheet lwview lays them out in.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// Halves every image (2 x 2 box average) and lays them out left to right,
// `columns` per row, in the order given. All images have the size of the
// first (others are left black); an empty list or columns < 1 gives an
// empty image.
Image contactSheet(const std::vector<Image>& images, int columns);

}  // namespace tools
