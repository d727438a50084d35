// One still image named by an object file: its clip index, its path and,
// once loaded, its picture (owned). Created by the object reader; owned by a
// scene, which loads the pictures and binds clips to surfaces.
#pragma once

#include "engine/Engine.h"
#include "pack/ResourcePack.h"
#include "picture/Picture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace object {

struct ImageClip {
    static constexpr std::size_t kMaxPath = 255;

    // Defined where Picture is complete, which owning it needs.
    ImageClip();
    ImageClip(std::int32_t clipIndex, std::string clipPath);
    ~ImageClip();
    ImageClip(const ImageClip&) = delete;
    ImageClip& operator=(const ImageClip&) = delete;

    // The pack entry name of a clip path: a drive prefix ("C:") and every
    // directory up to the last "/" are dropped; backslashes are kept.
    static std::string_view pictureEntryName(std::string_view path);

    // Loads the picture of the path's entry once. False without a pack or
    // engine, when the entry is not in the pack or does not decode (the clip
    // then stays without picture); true when a picture is already loaded.
    bool loadPicture(const pack::ResourcePack* pack, engine::Engine* engine,
                     picture::PictureFormats formats = picture::PictureFormats::Demo);
    // Gives the picture's texture slot back and deletes it.
    void release();

    std::int32_t index = -1;
    std::string path;  // as the file stores it, at most kMaxPath characters
    std::unique_ptr<picture::Picture> picture;
};

}  // namespace object
