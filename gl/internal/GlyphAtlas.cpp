#include "gl/internal/GlyphAtlas.h"

#include "gl/internal/UnpackStore.h"

#include <algorithm>

namespace gl {

namespace {

// One texel of clear space between glyphs keeps nearest sampling inside each.
constexpr int kGap = 1;

}  // namespace

bool GlyphAtlas::newPage()
{
    Page page;
    glGenTextures(1, &page.texture);
    glBindTexture(GL_TEXTURE_2D, page.texture);
    const std::vector<std::uint8_t> clear(static_cast<size_t>(kPageSide) * kPageSide, 0);
    applyUnpackStore(kTightRows);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPageSide, kPageSide, 0, GL_RED, GL_UNSIGNED_BYTE, clear.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    pages_.push_back(page);
    return true;
}

bool GlyphAtlas::add(int width, int height, const std::vector<std::uint8_t>& mask, Place& place)
{
    if (width <= 0 || height <= 0) {
        place = Place{};
        return true;
    }
    if (width + kGap > kPageSide || height + kGap > kPageSide) return false;
    if (pages_.empty()) newPage();
    Page* page = &pages_.back();
    if (page->cursorX + width + kGap > kPageSide) {
        page->shelfY += page->shelfHeight;
        page->shelfHeight = 0;
        page->cursorX = 0;
    }
    if (page->shelfY + height + kGap > kPageSide) {
        newPage();
        page = &pages_.back();
    }
    place.page = static_cast<int>(pages_.size()) - 1;
    place.x = page->cursorX;
    place.y = page->shelfY;
    page->cursorX += width + kGap;
    page->shelfHeight = std::max(page->shelfHeight, height + kGap);

    glBindTexture(GL_TEXTURE_2D, page->texture);
    applyUnpackStore(kTightRows);
    glTexSubImage2D(GL_TEXTURE_2D, 0, place.x, place.y, width, height, GL_RED, GL_UNSIGNED_BYTE, mask.data());
    return true;
}

void GlyphAtlas::release()
{
    for (Page& page : pages_) glDeleteTextures(1, &page.texture);
    pages_.clear();
}

}  // namespace gl
