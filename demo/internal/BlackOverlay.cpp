#include "demo/internal/BlackOverlay.h"

#include "engine/ScreenOverlay.h"
#include "gl/Gl.h"

namespace demo {

void drawBlackOverlay(float alpha)
{
    engine::beginScreenOverlay();
    gl::Disable(GL_TEXTURE_2D);
    gl::Enable(GL_BLEND);
    gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl::Color4f(0.0f, 0.0f, 0.0f, alpha);
    gl::Begin(GL_QUADS);
    gl::Vertex3f(-1.0f, -1.0f, 0.0f);
    gl::Vertex3f(-1.0f, 1.0f, 0.0f);
    gl::Vertex3f(1.0f, 1.0f, 0.0f);
    gl::Vertex3f(1.0f, -1.0f, 0.0f);
    gl::End();
    gl::Disable(GL_BLEND);
    engine::endScreenOverlay();
}

}  // namespace demo
