// Our implementation's start and stop; its areas are its bases.
#include "gl/internal/EsContext.h"

#include <GLES3/gl3.h>

#include <cstdio>

namespace gl {

namespace {

// The state every area shares, which is the context's first base.
EsCore& shared(EsContext& context) { return context; }

}  // namespace

EsContext::EsContext()
    : EsTransform(shared(*this)), EsLighting(shared(*this)), EsSettings(shared(*this)), EsQueries(*this, *this),
      EsTextures(shared(*this)), EsBitmaps(shared(*this)), EsDrawing(*this, *this), EsLists(*this, *this, *this, *this)
{
}

bool EsContext::start(std::string& error)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0;
    if (!version || std::sscanf(version, "OpenGL ES %d", &major) != 1 || major < 3) {
        error = std::string("the context is not OpenGL ES 3 (") + (version ? version : "no version") + ")";
        return false;
    }
    if (!programs.forFeatures(0) || !programs.glyphs()) {
        error = programs.lastError();
        programs.release();
        return false;
    }
    EsDrawing::start();
    EsBitmaps::start();
    EsTextures::start();
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    state.viewport.rectangle = {viewport[0], viewport[1], viewport[2], viewport[3]};
    syncPassThroughState();
    return true;
}

void EsContext::stop()
{
    EsLists::release();
    EsDrawing::release();
    EsBitmaps::release();
    EsTextures::release();
    programs.release();
}

}  // namespace gl
