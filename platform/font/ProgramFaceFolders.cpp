// Where the faces are on Linux and Windows: beside the running program's own
// file.
#include "platform/Platform.h"
#include "platform/internal/FontFaces.h"

namespace platform {

std::vector<std::filesystem::path> faceFolders() { return faceFoldersFor(programFile()); }

}  // namespace platform
