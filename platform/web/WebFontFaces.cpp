// Where the faces are in the web edition: embedded in the program's own file
// system at /fonts (see sorvanel_web_site in cmake/WebDependencies.cmake).
#include "platform/internal/FontFaces.h"

namespace platform {

std::vector<std::filesystem::path> faceFolders() { return {"/fonts"}; }

}  // namespace platform
