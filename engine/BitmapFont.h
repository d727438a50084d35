// 96 display lists of bitmap glyphs (codes 32-127) of a bold face, 24 pixels
// high in the 360-pixel band of a 640 x 480 window and scaled with the band
// at other sizes, drawing printf-formatted text as a 2D overlay in normalised
// device coordinates. Owned by the demo parts that write text; render thread only.
#pragma once

#include "engine/ViewportBand.h"
#include "gl/Gl.h"

#include <cstdarg>
#include <string>

namespace engine {

class Engine;
class BitmapFont {
public:
    static constexpr int kFirstCode = 32;
    static constexpr int kGlyphCount = 96;
    static constexpr int kCellHeight = 24;  // in the 360-pixel band; scaled with the engine's band
    static constexpr int kMaxTextLength = 255;
    static constexpr float kCentringWidth = 0.04f;  // width taken per character when centring

    // Build the glyph lists from a proportional face ("Arial") or with a
    // fixed-pitch request ("Courier"). A missing face falls back to a generic
    // sans or monospaced one. False, with nothing built, when no face exists.
    // When the engine's window changes size the glyphs are rasterised again
    // for the new band before the next text is drawn.
    bool create(Engine& engine, const std::string& face);
    bool createFixed(Engine& engine, const std::string& face);
    void destroy();

    // The text starts its baseline at (x, y); drawTextCentred centres it on x,
    // taking every character as kCentringWidth wide. The text takes the colour
    // current at the call; the current colour is white afterwards.
    void drawText(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));
    void drawTextCentred(float x, float y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    GLuint listBase() const { return listBase_; }

private:
    bool build(const std::string& face, bool fixedPitch, const ViewportBand& band);
    void drawFormatted(float x, float y, bool centred, const char* format, va_list args);

    GLuint listBase_ = 0;
    Engine* engine_ = nullptr;
    std::string face_;  // the face found at the first build
    bool fixedPitch_ = false;
    int bandGeneration_ = 0;
};

}  // namespace engine
