// Our GL's lighting and fog entries: lights, the light model, material and
// colour material, the shade model, fog. A base of EsContext.
#pragma once

#include "gl/internal/EsCore.h"

namespace gl {

class EsLighting {
public:
    explicit EsLighting(EsCore& core) : core_(core) {}

    void Lightfv(GLenum light, GLenum pname, const GLfloat* params);
    void GetLightfv(GLenum light, GLenum pname, GLfloat* params);
    void LightModelfv(GLenum pname, const GLfloat* params);
    void Materialfv(GLenum face, GLenum pname, const GLfloat* params);
    void GetMaterialfv(GLenum face, GLenum pname, GLfloat* params);
    void ColorMaterial(GLenum face, GLenum mode);
    void ShadeModel(GLenum mode);
    void Fogf(GLenum pname, GLfloat param);
    void Fogfv(GLenum pname, const GLfloat* params);

private:
    EsCore& core_;
};

// While colour material is on, the tracked material values are the current
// colour; they keep the last one when it goes off. Called wherever the
// current colour or the colour material setting changes.
void trackColourMaterial(FixedState& state);

}  // namespace gl
