// Where the faces are on Linux: beside the running program's own file.
#include "platform/internal/FontFaces.h"

#include <system_error>

namespace platform {

std::vector<std::filesystem::path> faceFolders()
{
    std::error_code code;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
    return code ? std::vector<std::filesystem::path>{} : faceFoldersFor(self);
}

}  // namespace platform
