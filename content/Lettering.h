// Stroke lettering for pictures: capital letters drawn as thick polylines,
// measured by distance so text can be filled, bevelled and outlined. Used by
// the logo and the crew pictures.
#pragma once

#include <string_view>

namespace content {

// Text laid out from (x, y), the top-left of the first letter, with letters
// `height` pixels high; strokes are `weight` pixels from their centre line.
struct TextLayout {
    float x = 0, y = 0, height = 10, weight = 1;
};

// Distance in pixels from (px, py) to the nearest stroke centre line of the
// text, and the width of the text in pixels.
float strokeDistance(std::string_view text, const TextLayout& layout, float px, float py);
float textWidth(std::string_view text, float height);

}  // namespace content
