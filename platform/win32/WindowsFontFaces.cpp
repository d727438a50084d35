// The faces the Windows edition ships beside the program, in fonts\: the
// Liberation faces the show uses for "Arial" and "Courier", bold as it asks
// for them, whatever fonts the system has.
#include "platform/Platform.h"
#include "platform/internal/FontFaces.h"

#include <cstring>
#include <filesystem>

namespace platform {

namespace {

struct ShippedFace {
    const char* requested;  // the family a part asks for; null for the generic face
    bool fixedPitch;
    const char* family;
    const char* file;
};

constexpr ShippedFace kFaces[] = {
    {"Arial", false, "Liberation Sans", "LiberationSans-Bold.ttf"},
    {"Courier", true, "Liberation Mono", "LiberationMono-Bold.ttf"},
    {nullptr, false, "Liberation Sans", "LiberationSans-Bold.ttf"},
    {nullptr, true, "Liberation Mono", "LiberationMono-Bold.ttf"},
};

// The program's own folder's fonts\.
std::filesystem::path fontFolder() { return std::filesystem::path(programFile()).parent_path() / "fonts"; }

void use(const ShippedFace& face, FaceMatch& match)
{
    match.families = {face.family};
    match.file = (fontFolder() / face.file).string();
    match.index = 0;
    match.bold = true;
}

}  // namespace

bool findFace(const FontRequest& request, FaceMatch& match, bool& fallback)
{
    // Asked for by the show's name for it, or by the face's own name.
    for (const ShippedFace& face : kFaces)
        if ((face.requested && _stricmp(face.requested, request.face.c_str()) == 0) ||
            _stricmp(face.family, request.face.c_str()) == 0) {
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
