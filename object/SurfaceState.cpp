#include "object/ImageClip.h"
#include "object/Surface.h"
#include "picture/Picture.h"

#include <GL/gl.h>

namespace object {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Surfaces named "Stein..." (any letter case) are drawn sphere-mapped.
bool sphereMapped(const std::string& name)
{
    constexpr char kPrefix[] = "stein";
    if (name.size() < 5) return false;
    for (std::size_t i = 0; i < 5; ++i) {
        if (lowerAscii(name[i]) != kPrefix[i]) return false;
    }
    return true;
}

}  // namespace

void Surface::applyState() const
{
    if (clip) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, clip->picture ? clip->picture->textureName() : 0);
        if (sphereMapped(name)) {
            glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, GLfloat(GL_SPHERE_MAP));
            glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, GLfloat(GL_SPHERE_MAP));
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        } else {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
    } else {
        glDisable(GL_TEXTURE_2D);
    }

    glEnable(GL_COLOR_MATERIAL);
    const GLenum faces = doubleSided() ? GL_FRONT_AND_BACK : GL_FRONT;
    glColorMaterial(faces, GL_DIFFUSE);
    glMaterialfv(faces, GL_DIFFUSE, color.data());
    // While colour material tracks the diffuse, GL takes it from the current
    // colour and ignores glMaterial for it: the current colour carries the
    // surface's colour so that it really is the diffuse.
    glColor4fv(color.data());
    if (doubleSided()) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }

    // Any transparency: unlit, added to the frame at a quarter strength.
    if (transparency != 0.0f) {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glColor4f(1.0f, 1.0f, 1.0f, 0.25f);
    } else {
        glDisable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ZERO);
        glEnable(GL_LIGHTING);
    }
}

}  // namespace object
