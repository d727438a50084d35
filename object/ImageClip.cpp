#include "object/ImageClip.h"

#include "pack/ResourcePack.h"
#include "picture/Picture.h"

namespace object {

ImageClip::ImageClip() = default;

ImageClip::ImageClip(std::int32_t clipIndex, std::string clipPath) : index(clipIndex), path(std::move(clipPath)) {}

ImageClip::~ImageClip() { release(); }

std::string_view ImageClip::pictureEntryName(std::string_view path)
{
    if (path.size() >= 2 && path[1] == ':') path.remove_prefix(2);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) path.remove_prefix(slash + 1);
    return path;
}

bool ImageClip::loadPicture(const pack::ResourcePack* pack, engine::Engine* engine, picture::PictureFormats formats)
{
    if (!pack || !engine) return false;
    if (picture) return true;
    // An empty name would match the pack's first entry, whatever it is.
    const std::string_view name = pictureEntryName(path);
    if (name.empty()) return false;
    const pack::PackEntry* entry = pack->find(name);
    if (!entry) return false;
    auto loaded = std::make_unique<picture::Picture>(*engine);
    if (!loaded->loadFromEntry(entry, formats)) return false;
    picture = std::move(loaded);
    return true;
}

void ImageClip::release()
{
    if (!picture) return;
    picture->destroy();
    picture.reset();
}

}  // namespace object
