/*
 * Brackets overlay drawing: the calls must pair, since the first pushes the projection that the
 * second pops.
 */
#include "engine/ScreenOverlay.h"

#include "gl/Gl.h"

namespace engine {

void beginScreenOverlay()
{
    gl::Disable(GL_LIGHTING);
    gl::Disable(GL_CULL_FACE);
    gl::MatrixMode(GL_MODELVIEW);
    gl::LoadIdentity();
    gl::MatrixMode(GL_PROJECTION);
    gl::PushMatrix();
    gl::LoadIdentity();
}

void endScreenOverlay()
{
    // Needs the projection stack still selected.
    gl::PopMatrix();
    gl::MatrixMode(GL_MODELVIEW);
    gl::Enable(GL_LIGHTING);
}

}  // namespace engine
