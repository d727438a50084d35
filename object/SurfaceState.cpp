#include "gl/Gl.h"
#include "object/ImageClip.h"
#include "object/Surface.h"
#include "picture/Picture.h"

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
        gl::Enable(GL_TEXTURE_2D);
        gl::BindTexture(GL_TEXTURE_2D, clip->picture ? clip->picture->textureName() : 0);
        if (sphereMapped(name)) {
            gl::TexGenf(GL_S, GL_TEXTURE_GEN_MODE, GLfloat(GL_SPHERE_MAP));
            gl::TexGenf(GL_T, GL_TEXTURE_GEN_MODE, GLfloat(GL_SPHERE_MAP));
            gl::Enable(GL_TEXTURE_GEN_S);
            gl::Enable(GL_TEXTURE_GEN_T);
        } else {
            gl::Disable(GL_TEXTURE_GEN_S);
            gl::Disable(GL_TEXTURE_GEN_T);
        }
    } else {
        gl::Disable(GL_TEXTURE_2D);
    }

    gl::Enable(GL_COLOR_MATERIAL);
    const GLenum faces = doubleSided() ? GL_FRONT_AND_BACK : GL_FRONT;
    gl::ColorMaterial(faces, GL_DIFFUSE);
    gl::Materialfv(faces, GL_DIFFUSE, color.data());
    // While colour material tracks the diffuse, GL takes it from the current
    // colour and ignores glMaterial for it: the current colour carries the
    // surface's colour so that it really is the diffuse.
    gl::Color4fv(color.data());
    if (doubleSided()) {
        gl::Disable(GL_CULL_FACE);
    } else {
        gl::Enable(GL_CULL_FACE);
        gl::CullFace(GL_BACK);
    }

    // Any transparency: unlit, added to the frame at a quarter strength.
    if (transparency != 0.0f) {
        gl::Disable(GL_LIGHTING);
        gl::Enable(GL_BLEND);
        gl::BlendFunc(GL_SRC_ALPHA, GL_ONE);
        gl::Color4f(1.0f, 1.0f, 1.0f, 0.25f);
    } else {
        gl::Disable(GL_BLEND);
        gl::BlendFunc(GL_ONE, GL_ZERO);
        gl::Enable(GL_LIGHTING);
    }
}

}  // namespace object
