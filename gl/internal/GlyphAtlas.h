// The glyph atlas of our ES 3 implementation: every glBitmap compiled into a
// display list becomes a patch of one-byte texels (255 where the bitmap has a
// bit set) in a page texture, packed in shelves. Owned by EsBitmaps.
#pragma once

#include <GLES3/gl3.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gl {

class GlyphAtlas {
public:
    static constexpr int kPageSide = 1024;

    struct Place {
        int page = -1;  // -1: an empty bitmap, nothing to draw
        int x = 0, y = 0;
    };

    // Stores `width` x `height` mask bytes, bottom row first; false when the
    // bitmap is larger than a page.
    bool add(int width, int height, const std::vector<std::uint8_t>& mask, Place& place);
    GLuint texture(int page) const { return pages_[static_cast<std::size_t>(page)].texture; }
    void release();

private:
    struct Page {
        GLuint texture = 0;
        int shelfY = 0, shelfHeight = 0, cursorX = 0;
    };
    bool newPage();

    std::vector<Page> pages_;
};

}  // namespace gl
