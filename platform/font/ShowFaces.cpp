// The faces the program carries and the folders it looks for them in, for
// every system.
#include "platform/internal/FontFaces.h"

#include <strings.h>

#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

struct ShowFace {
    const char* requested;  // the family a part asks for; null for the generic face
    bool fixedPitch;
    const char* family;
    const char* file;
};

// The files are Debian's fonts-liberation, copied beside the program by the
// build and installed with it.
constexpr ShowFace kFaces[] = {
    {"Arial", false, "Liberation Sans", "LiberationSans-Bold.ttf"},
    {"Courier", true, "Liberation Mono", "LiberationMono-Bold.ttf"},
    {nullptr, false, "Liberation Sans", "LiberationSans-Bold.ttf"},
    {nullptr, true, "Liberation Mono", "LiberationMono-Bold.ttf"},
};

const ShowFace* faceFor(const FontRequest& request, bool& fallback)
{
    fallback = false;
    // Asked for by the name a part uses, or by the face's own family name
    // (the engine asks again by that name when it rasterises a font anew).
    for (const ShowFace& face : kFaces)
        if (face.requested && strcasecmp(face.requested, request.face.c_str()) == 0) return &face;
    for (const ShowFace& face : kFaces)
        if (face.fixedPitch == request.fixedPitch && strcasecmp(face.family, request.face.c_str()) == 0) return &face;
    fallback = true;
    for (const ShowFace& face : kFaces)
        if (!face.requested && face.fixedPitch == request.fixedPitch) return &face;
    return nullptr;
}

bool isFile(const fs::path& path)
{
    std::error_code code;
    return fs::is_regular_file(path, code);
}

}  // namespace

std::vector<fs::path> faceFoldersFor(const fs::path& program)
{
    if (program.empty()) return {};
    std::error_code code;
    const fs::path absolute = fs::absolute(program, code);
    const fs::path folder = (code ? program : absolute).lexically_normal().parent_path();
    return {folder / "fonts", (folder / ".." / "share" / "sorvanel" / "fonts").lexically_normal()};
}

bool findFace(const FontRequest& request, const std::vector<fs::path>& folders, FaceMatch& match, bool& fallback,
              std::string& error)
{
    const ShowFace* face = faceFor(request, fallback);
    if (!face) {
        error = "no face for \"" + request.face + "\"";
        return false;
    }
    for (const fs::path& folder : folders) {
        const fs::path file = folder / face->file;
        if (!isFile(file)) continue;
        match.families = {face->family};
        match.file = file.string();
        match.index = 0;
        match.bold = true;
        return true;
    }
    error = std::string("the font file ") + face->file + " is missing; looked in";
    for (const fs::path& folder : folders) error.append(" ").append(folder.string());
    if (folders.empty()) error += " no folder (the program's own file is unknown)";
    return false;
}

}  // namespace platform
