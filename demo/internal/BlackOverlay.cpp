#include "demo/internal/BlackOverlay.h"

#include "engine/ScreenOverlay.h"

#include <GL/gl.h>

namespace demo {

void drawBlackOverlay(float alpha)
{
    engine::beginScreenOverlay();
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glEnd();
    glDisable(GL_BLEND);
    engine::endScreenOverlay();
}

}  // namespace demo
