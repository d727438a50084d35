// The faces the web edition ships with the page, in /fonts: the Liberation
// faces that fontconfig gives natively for "Arial" and "Courier", bold as the
// show asks for them.
#include "platform/internal/FontFaces.h"

#include <strings.h>

namespace platform {

namespace {

struct ShippedFace {
    const char* requested;  // the family a part asks for; null for the generic face
    bool fixedPitch;
    const char* family;
    const char* file;
};

constexpr ShippedFace kFaces[] = {
    {"Arial", false, "Liberation Sans", "/fonts/LiberationSans-Bold.ttf"},
    {"Courier", true, "Liberation Mono", "/fonts/LiberationMono-Bold.ttf"},
    {nullptr, false, "Liberation Sans", "/fonts/LiberationSans-Bold.ttf"},
    {nullptr, true, "Liberation Mono", "/fonts/LiberationMono-Bold.ttf"},
};

void use(const ShippedFace& face, FaceMatch& match)
{
    match.families = {face.family};
    match.file = face.file;
    match.index = 0;
    match.bold = true;
}

}  // namespace

bool findFace(const FontRequest& request, FaceMatch& match, bool& fallback)
{
    // By the name a part asks for, or by the shipped family's own name (a
    // font made again for a new size asks for the family it was given).
    for (const ShippedFace& face : kFaces)
        if (face.requested && (strcasecmp(face.requested, request.face.c_str()) == 0 ||
                               strcasecmp(face.family, request.face.c_str()) == 0)) {
            fallback = false;
            use(face, match);
            return true;
        }
    fallback = true;
    for (const ShippedFace& face : kFaces)
        if (!face.requested && face.fixedPitch == request.fixedPitch) {
            use(face, match);
            return true;
        }
    return false;
}

}  // namespace platform
