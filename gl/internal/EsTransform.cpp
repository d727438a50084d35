// The matrix stacks and the entries that choose, load, multiply, push and
// pop them, and gluProject.
#include "gl/internal/EsTransform.h"

#include "gl/internal/EsContext.h"

#include <algorithm>

namespace gl {

std::vector<Mat4>& MatrixStacks::stackFor(GLenum mode, int unit)
{
    switch (mode) {
    case GL_PROJECTION: return projection;
    case GL_TEXTURE: return texture[static_cast<size_t>(unit)];
    default: return modelview;
    }
}

std::size_t MatrixStacks::limitFor(GLenum mode)
{
    switch (mode) {
    case GL_PROJECTION: return kProjectionDepth;
    case GL_TEXTURE: return kTextureDepth;
    default: return kModelviewDepth;
    }
}

std::vector<Mat4>& EsTransform::currentStack()
{
    return core_.matrices.stackFor(core_.state.transform.matrixMode, core_.state.texture.activeUnit);
}

void EsTransform::multiplyCurrent(const Mat4& m)
{
    Mat4& current = currentStack().back();
    current = multiply(current, m);
    core_.stateChanged();
}

void EsTransform::MatrixMode(GLenum mode)
{
    if (core_.recorded([mode](EsContext& c) { c.MatrixMode(mode); })) return;
    if (mode != GL_MODELVIEW && mode != GL_PROJECTION && mode != GL_TEXTURE) return core_.setError(GL_INVALID_ENUM);
    core_.state.transform.matrixMode = mode;
}

void EsTransform::LoadIdentity()
{
    if (core_.recorded([](EsContext& c) { c.LoadIdentity(); })) return;
    currentStack().back() = kIdentity;
    core_.stateChanged();
}

void EsTransform::LoadMatrixf(const GLfloat* m)
{
    Mat4 matrix;
    std::copy(m, m + 16, matrix.begin());
    if (core_.recorded([matrix](EsContext& c) { c.LoadMatrixf(matrix.data()); })) return;
    currentStack().back() = matrix;
    core_.stateChanged();
}

void EsTransform::PushMatrix()
{
    if (core_.recorded([](EsContext& c) { c.PushMatrix(); })) return;
    std::vector<Mat4>& stack = currentStack();
    if (stack.size() >= MatrixStacks::limitFor(core_.state.transform.matrixMode))
        return core_.setError(GL_STACK_OVERFLOW);
    stack.push_back(stack.back());
}

void EsTransform::PopMatrix()
{
    if (core_.recorded([](EsContext& c) { c.PopMatrix(); })) return;
    std::vector<Mat4>& stack = currentStack();
    if (stack.size() <= 1) return core_.setError(GL_STACK_UNDERFLOW);
    stack.pop_back();
    core_.stateChanged();
}

void EsTransform::Translatef(GLfloat x, GLfloat y, GLfloat z)
{
    if (core_.recorded([=](EsContext& c) { c.Translatef(x, y, z); })) return;
    multiplyCurrent(translation(x, y, z));
}

void EsTransform::Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    if (core_.recorded([=](EsContext& c) { c.Rotatef(angle, x, y, z); })) return;
    multiplyCurrent(rotation(angle, x, y, z));
}

void EsTransform::Scalef(GLfloat x, GLfloat y, GLfloat z)
{
    if (core_.recorded([=](EsContext& c) { c.Scalef(x, y, z); })) return;
    multiplyCurrent(scaling(x, y, z));
}

void EsTransform::Perspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    if (core_.recorded([=](EsContext& c) { c.Perspective(fovy, aspect, zNear, zFar); })) return;
    multiplyCurrent(perspective(fovy, aspect, zNear, zFar));
}

void EsTransform::LookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
                         GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ)
{
    if (core_.recorded([=](EsContext& c) { c.LookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ); }))
        return;
    multiplyCurrent(lookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ));
}

GLint EsTransform::Project(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model,
                           const GLdouble* projection, const GLint* viewport, GLdouble* winX, GLdouble* winY,
                           GLdouble* winZ)
{
    double in[4] = {objX, objY, objZ, 1.0}, eye[4], clip[4];
    for (int r = 0; r < 4; ++r) eye[r] = model[r] * in[0] + model[4 + r] * in[1] + model[8 + r] * in[2] + model[12 + r];
    for (int r = 0; r < 4; ++r)
        clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                  projection[12 + r] * eye[3];
    if (clip[3] == 0.0) return GL_FALSE;
    for (int i = 0; i < 3; ++i) clip[i] = clip[i] / clip[3] * 0.5 + 0.5;
    *winX = viewport[0] + clip[0] * viewport[2];
    *winY = viewport[1] + clip[1] * viewport[3];
    *winZ = clip[2];
    return GL_TRUE;
}

}  // namespace gl
