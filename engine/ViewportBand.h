// The 16:9 band the show is drawn in: the largest 16:9 rectangle centred in
// the window, with black bars above and below a taller window and at the
// sides of a wider one. The engine computes it at window creation; the scene
// camera sets it as the viewport and the bitmap fonts scale their glyphs to it.
#pragma once

namespace engine {

struct ViewportBand {
    int x = 0;  // left edge, pixels from the window's left
    int y = 0;  // bottom edge, pixels from the window's bottom (OpenGL's convention)
    int width = 0;
    int height = 0;
};

// The band of a width x height window. A window at least as tall as 16:9
// keeps its full width and a band height of width x 9 / 16 (truncated); a
// wider one keeps its full height and a band width of height x 16 / 9.
ViewportBand bandForWindow(int width, int height);

// Band height the show's pixel sizes were composed for (640 x 480 window).
inline constexpr int kComposedBandHeight = 360;

// A pixel size composed for the 360-pixel band, scaled to `band`, rounded to
// the nearest pixel and at least 1.
int scaledToBand(int composedPixels, const ViewportBand& band);

}  // namespace engine
