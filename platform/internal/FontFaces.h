// Where the font file of a requested face is: natively fontconfig finds it
// (font/FontconfigFaces.cpp); the web edition has the faces it ships with the
// page (web/WebFontFaces.cpp). The FreeType rasteriser (font/FontRasterizer.cpp)
// asks.
#pragma once

#include "platform/FontRasterizer.h"

#include <string>
#include <vector>

namespace platform {

struct FaceMatch {
    std::vector<std::string> families;  // every family name the font file gives itself
    std::string file;
    int index = 0;
    bool bold = false;  // the face is bold by design (otherwise a bold request is emboldened)
};

// The face for the request; when the requested family is missing, a generic
// sans or monospaced one with `fallback` set. False when there is none.
bool findFace(const FontRequest& request, FaceMatch& match, bool& fallback);

}  // namespace platform
