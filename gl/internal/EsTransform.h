// Our GL's matrices: the entries that choose, load, multiply, push and pop
// the matrix stacks, and gluProject. A base of EsContext.
#pragma once

#include "gl/internal/EsCore.h"

namespace gl {

class EsTransform {
public:
    explicit EsTransform(EsCore& core) : core_(core) {}

    void MatrixMode(GLenum mode);
    void LoadIdentity();
    void LoadMatrixf(const GLfloat* m);
    void PushMatrix();
    void PopMatrix();
    void Translatef(GLfloat x, GLfloat y, GLfloat z);
    void Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void Scalef(GLfloat x, GLfloat y, GLfloat z);
    void Perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
    void LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
                GLdouble upX, GLdouble upY, GLdouble upZ);
    GLint Project(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection,
                  const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ);

private:
    std::vector<Mat4>& currentStack();
    void multiplyCurrent(const Mat4& m);

    EsCore& core_;
};

}  // namespace gl
