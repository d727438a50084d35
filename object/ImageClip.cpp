#include "ImageClip.h"

std::string_view ImageClip::pictureEntryName(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return path;
}
