// Hands the unpack half of a pixel-store state to ES. Our texture uploads
// and the glyph atlas send tightly packed rows (kTightRows); afterwards the
// caller's state goes back. Used by EsCore, EsTextures and GlyphAtlas.
#pragma once

#include "gl/internal/EsState.h"

#include <GLES3/gl3.h>

namespace gl {

inline constexpr PixelStore kTightRows = [] {
    PixelStore tight;
    tight.unpackAlignment = 1;
    return tight;
}();

inline void applyUnpackStore(const PixelStore& store)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, store.unpackAlignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, store.unpackRowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, store.unpackSkipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, store.unpackSkipPixels);
}

}  // namespace gl
