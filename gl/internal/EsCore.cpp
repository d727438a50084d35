// The list recorder, the error flag, and handing the state ES keeps to ES.
#include "gl/internal/EsCore.h"

#include "gl/internal/UnpackStore.h"

#include <GLES3/gl3.h>

namespace gl {

void EsCore::record(std::function<void(EsContext&)> command)
{
    ListOp op;
    op.kind = ListOp::State;
    op.state = std::move(command);
    compiling->ops.push_back(std::move(op));
}

void EsCore::setError(GLenum error)
{
    if (error_ == GL_NO_ERROR) error_ = error;
}

GLenum EsCore::takeError()
{
    const GLenum error = error_;
    error_ = GL_NO_ERROR;
    return error;
}

void EsCore::syncPassThroughState()
{
    const auto toggle = [this](GLenum cap, std::uint32_t bit) { state.on(bit) ? glEnable(cap) : glDisable(cap); };
    toggle(GL_BLEND, EnableBlend);
    toggle(GL_DEPTH_TEST, EnableDepthTest);
    toggle(GL_CULL_FACE, EnableCullFace);
    glBlendFunc(state.colourBuffer.blendSource, state.colourBuffer.blendDestination);
    glDepthFunc(state.depth.func);
    glCullFace(state.polygon.cullFaceMode);
    const Vec4& clear = state.colourBuffer.clearColour;
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    glClearDepthf(static_cast<GLfloat>(state.depth.clearDepth));
    const auto& viewport = state.viewport.rectangle;
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    for (int unit = 0; unit < kTextureUnits; ++unit) {
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, state.texture.units[static_cast<size_t>(unit)].binding);
    }
    glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + state.texture.activeUnit));
    applyUnpackStore(pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, pixels.packAlignment);
    glPixelStorei(GL_PACK_ROW_LENGTH, pixels.packRowLength);
    glPixelStorei(GL_PACK_SKIP_ROWS, pixels.packSkipRows);
    glPixelStorei(GL_PACK_SKIP_PIXELS, pixels.packSkipPixels);
    stateChanged();
}

void EsCore::restoreTextureBinding()
{
    glBindTexture(GL_TEXTURE_2D, state.texture.active().binding);
    applyUnpackStore(pixels);
}

}  // namespace gl
