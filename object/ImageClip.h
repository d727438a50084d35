// One still image named by an object file: its clip index and path. Created
// by the object reader; owned by a scene, which binds it to surfaces.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

struct ImageClip {
    static constexpr std::size_t kMaxPath = 255;

    ImageClip() = default;
    ImageClip(std::int32_t clipIndex, std::string clipPath) : index(clipIndex), path(std::move(clipPath)) {}
    ImageClip(const ImageClip&) = delete;
    ImageClip& operator=(const ImageClip&) = delete;

    // The pack entry name of a clip path: a drive prefix ("C:") and every
    // directory up to the last "/" are dropped; backslashes are kept.
    static std::string_view pictureEntryName(std::string_view path);

    std::int32_t index = -1;
    std::string path;  // as the file stores it, at most kMaxPath characters
};
