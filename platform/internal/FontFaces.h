// The show's faces and where their files are. The program carries its two
// faces with it (Liberation Sans Bold for "Arial", Liberation Mono Bold for
// "Courier"), so its text is the same pixels whatever fonts the machine has
// and whatever the machine's font configuration prefers. The table and the
// lookup are font/ShowFaces.cpp; each system says where its copies are
// (font/ProgramFaceFolders.cpp beside the running program, web/WebFontFaces.cpp
// in the page's files). The FreeType rasteriser (font/FontRasterizer.cpp) asks.
#pragma once

#include "platform/FontRasterizer.h"

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

struct FaceMatch {
    std::vector<std::string> families;  // every family name the font file gives itself
    std::string file;
    int index = 0;
    bool bold = false;  // the face is bold by design (otherwise a bold request is emboldened)
};

// The folders the faces are looked for in, in order, for the program file
// `program`: fonts/ in the program's own folder (the build tree, an unpacked
// archive) and share/sorvanel/fonts beside the folder it is installed in
// (bin/, or games/ on Debian). Every system that knows its program's file
// asks this.
std::vector<std::filesystem::path> faceFoldersFor(const std::filesystem::path& program);

// The folders this system keeps the faces in.
std::vector<std::filesystem::path> faceFolders();

// The face for the request: the one its family names, else (with `fallback`
// set) the carried sans or monospaced face. Its file is taken from the first
// of `folders` that holds it; false, with every place looked at in `error`,
// when none does.
bool findFace(const FontRequest& request, const std::vector<std::filesystem::path>& folders, FaceMatch& match,
              bool& fallback, std::string& error);

}  // namespace platform
