// The driver's own fixed-function GL: the table holds the library's entry
// points, so this path draws exactly what the driver draws.
#include "gl/Gl.h"
#include "gl/internal/Install.h"

#include <GL/glu.h>

namespace gl {

namespace {

// glActiveTextureARB as the current context gives it; the other driver
// entries are the library's own exports.
thread_local void(APIENTRY* tDriverActiveTexture)(GLenum) = nullptr;

// The entries whose driver symbol is not gl<Name>: the GLU helpers and the
// multitexture extension's unit switch. Unqualified lookup in the table
// below finds these before the global GL 1.3 declarations.
namespace driver {
void glActiveTexture(GLenum unit)
{
    if (tDriverActiveTexture) tDriverActiveTexture(unit);
}
void glPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    gluPerspective(fovy, aspect, zNear, zFar);
}
void glLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,
              GLdouble upX, GLdouble upY, GLdouble upZ)
{
    gluLookAt(eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ);
}
GLint glProject(GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection,
                const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ)
{
    return gluProject(objX, objY, objZ, model, projection, viewport, winX, winY, winZ);
}
GLint glScaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn, GLint widthOut,
                   GLint heightOut, GLenum typeOut, GLvoid* dataOut)
{
    return gluScaleImage(format, widthIn, heightIn, typeIn, dataIn, widthOut, heightOut, typeOut, dataOut);
}
GLint glBuild2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                       const void* data)
{
    return gluBuild2DMipmaps(target, internalFormat, width, height, format, type, data);
}

Dispatch makeTable()
{
    Dispatch table;
#define SORVANEL_GL_DRIVER_ENTRY(ret, name, params, args) table.name = gl##name;
    SORVANEL_GL_SUBSET(SORVANEL_GL_DRIVER_ENTRY)
#undef SORVANEL_GL_DRIVER_ENTRY
    return table;
}
}  // namespace driver

const Dispatch kDriverTable = driver::makeTable();

}  // namespace

void useDriver(ProcLookup lookup, void* userData)
{
    release();
    tDriverActiveTexture = reinterpret_cast<void(APIENTRY*)(GLenum)>(lookup("glActiveTextureARB", userData));
    install(&kDriverTable, Implementation::Driver);
}

}  // namespace gl
