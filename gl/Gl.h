// The GL 1.x subset the show, the tools and the GL tests draw through, and
// the choice of what answers it on the calling thread: the driver's own
// fixed-function GL, or ours over an OpenGL ES 3.0 context. Called as
// gl::Begin(GL_QUADS), gl::Perspective(...) and so on; the engine makes the
// choice when it makes a context current.
//
// The calls reach the implementation through a table of function pointers,
// one per thread as GL contexts are, the way a GL loader does it: for the
// driver the table holds the driver's own entry points, so that path costs
// one indirect call and draws exactly what it drew before; for ours it holds
// our functions. A virtual interface would need a forwarding class of 80
// one-line methods for the driver and give nothing more.
#pragma once

#include <GL/gl.h>

#include <string>

namespace gl {

// Every entry point of the subset: return type, name, parameters, arguments.
// The GLU helpers the show uses are part of it (Perspective, LookAt, Project,
// ScaleImage, Build2DMipmaps).
#define SORVANEL_GL_SUBSET(X)                                                                                          \
    X(void, ActiveTexture, (GLenum unit), (unit))                                                                      \
    X(void, Begin, (GLenum mode), (mode))                                                                              \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                           \
    X(void, Bitmap,                                                                                                    \
      (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,                      \
       const GLubyte* bitmap),                                                                                         \
      (width, height, xorig, yorig, xmove, ymove, bitmap))                                                             \
    X(void, BlendFunc, (GLenum source, GLenum destination), (source, destination))                                     \
    X(GLint, Build2DMipmaps,                                                                                           \
      (GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,                 \
       const void* data),                                                                                              \
      (target, internalFormat, width, height, format, type, data))                                                     \
    X(void, CallList, (GLuint list), (list))                                                                           \
    X(void, CallLists, (GLsizei n, GLenum type, const GLvoid* lists), (n, type, lists))                                \
    X(void, Clear, (GLbitfield mask), (mask))                                                                          \
    X(void, ClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha))      \
    X(void, ClearDepth, (GLclampd depth), (depth))                                                                     \
    X(void, Color4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha))             \
    X(void, Color4fv, (const GLfloat* rgba), (rgba))                                                                   \
    X(void, ColorMaterial, (GLenum face, GLenum mode), (face, mode))                                                   \
    X(void, CullFace, (GLenum mode), (mode))                                                                           \
    X(void, DeleteLists, (GLuint list, GLsizei range), (list, range))                                                  \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                        \
    X(void, DepthFunc, (GLenum func), (func))                                                                          \
    X(void, Disable, (GLenum cap), (cap))                                                                              \
    X(void, Enable, (GLenum cap), (cap))                                                                               \
    X(void, End, (), ())                                                                                               \
    X(void, EndList, (), ())                                                                                           \
    X(void, Finish, (), ())                                                                                            \
    X(void, Fogf, (GLenum pname, GLfloat param), (pname, param))                                                       \
    X(void, Fogfv, (GLenum pname, const GLfloat* params), (pname, params))                                             \
    X(GLuint, GenLists, (GLsizei range), (range))                                                                      \
    X(void, GenTextures, (GLsizei n, GLuint * textures), (n, textures))                                                \
    X(void, GetDoublev, (GLenum pname, GLdouble * params), (pname, params))                                            \
    X(GLenum, GetError, (), ())                                                                                        \
    X(void, GetFloatv, (GLenum pname, GLfloat * params), (pname, params))                                              \
    X(void, GetIntegerv, (GLenum pname, GLint * params), (pname, params))                                              \
    X(void, GetLightfv, (GLenum light, GLenum pname, GLfloat * params), (light, pname, params))                        \
    X(void, GetMaterialfv, (GLenum face, GLenum pname, GLfloat * params), (face, pname, params))                       \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                                \
    X(void, GetTexGeniv, (GLenum coord, GLenum pname, GLint * params), (coord, pname, params))                         \
    X(void, GetTexImage, (GLenum target, GLint level, GLenum format, GLenum type, GLvoid * pixels),                    \
      (target, level, format, type, pixels))                                                                           \
    X(void, GetTexLevelParameteriv, (GLenum target, GLint level, GLenum pname, GLint * params),                        \
      (target, level, pname, params))                                                                                  \
    X(void, GetTexParameteriv, (GLenum target, GLenum pname, GLint * params), (target, pname, params))                 \
    X(void, Hint, (GLenum target, GLenum mode), (target, mode))                                                        \
    X(GLboolean, IsEnabled, (GLenum cap), (cap))                                                                       \
    X(GLboolean, IsList, (GLuint list), (list))                                                                        \
    X(void, LightModelfv, (GLenum pname, const GLfloat* params), (pname, params))                                      \
    X(void, Lightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))                      \
    X(void, ListBase, (GLuint base), (base))                                                                           \
    X(void, LoadIdentity, (), ())                                                                                      \
    X(void, LoadMatrixf, (const GLfloat* m), (m))                                                                      \
    X(void, LookAt,                                                                                                    \
      (GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY, GLdouble centreZ,              \
       GLdouble upX, GLdouble upY, GLdouble upZ),                                                                      \
      (eyeX, eyeY, eyeZ, centreX, centreY, centreZ, upX, upY, upZ))                                                    \
    X(void, Materialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))                     \
    X(void, MatrixMode, (GLenum mode), (mode))                                                                         \
    X(void, NewList, (GLuint list, GLenum mode), (list, mode))                                                         \
    X(void, Normal3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                                    \
    X(void, Perspective, (GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar), (fovy, aspect, zNear, zFar)) \
    X(void, PixelStorei, (GLenum pname, GLint param), (pname, param))                                                  \
    X(void, PopAttrib, (), ())                                                                                         \
    X(void, PopClientAttrib, (), ())                                                                                   \
    X(void, PopMatrix, (), ())                                                                                         \
    X(GLint, Project,                                                                                                  \
      (GLdouble objX, GLdouble objY, GLdouble objZ, const GLdouble* model, const GLdouble* projection,                 \
       const GLint* viewport, GLdouble* winX, GLdouble* winY, GLdouble* winZ),                                         \
      (objX, objY, objZ, model, projection, viewport, winX, winY, winZ))                                               \
    X(void, PushAttrib, (GLbitfield mask), (mask))                                                                     \
    X(void, PushClientAttrib, (GLbitfield mask), (mask))                                                               \
    X(void, PushMatrix, (), ())                                                                                        \
    X(void, RasterPos2f, (GLfloat x, GLfloat y), (x, y))                                                               \
    X(void, ReadPixels,                                                                                                \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid * pixels),                  \
      (x, y, width, height, format, type, pixels))                                                                     \
    X(void, Rotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))                               \
    X(GLint, ScaleImage,                                                                                               \
      (GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn, GLint widthOut,                \
       GLint heightOut, GLenum typeOut, GLvoid* dataOut),                                                              \
      (format, widthIn, heightIn, typeIn, dataIn, widthOut, heightOut, typeOut, dataOut))                              \
    X(void, Scalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                                      \
    X(void, ShadeModel, (GLenum mode), (mode))                                                                         \
    X(void, TexCoord2d, (GLdouble s, GLdouble t), (s, t))                                                              \
    X(void, TexCoord2f, (GLfloat s, GLfloat t), (s, t))                                                                \
    X(void, TexGenf, (GLenum coord, GLenum pname, GLfloat param), (coord, pname, param))                               \
    X(void, TexImage2D,                                                                                                \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border, GLenum format,   \
       GLenum type, const GLvoid* pixels),                                                                             \
      (target, level, internalFormat, width, height, border, format, type, pixels))                                    \
    X(void, TexParameteri, (GLenum target, GLenum pname, GLint param), (target, pname, param))                         \
    X(void, Translatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                                  \
    X(void, Vertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                                    \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// One pointer per entry point.
struct Dispatch {
#define SORVANEL_GL_POINTER(ret, name, params, args) ret(*name) params = nullptr;
    SORVANEL_GL_SUBSET(SORVANEL_GL_POINTER)
#undef SORVANEL_GL_POINTER
};

// What answers the calls on this thread; before an implementation is chosen,
// a table that ignores every call.
const Dispatch* current();

#define SORVANEL_GL_CALL(ret, name, params, args)                                                                      \
    inline ret name params { return current()->name args; }
SORVANEL_GL_SUBSET(SORVANEL_GL_CALL)
#undef SORVANEL_GL_CALL

// Which implementation to use: ours over OpenGL ES 3, or the driver's.
enum class Implementation { Driver, Es3 };

// Looks up an entry point of the context current on this thread.
using ProcLookup = void* (*)(const char* name, void* userData);

// The driver's fixed-function GL of the context current on this thread
// answers this thread's calls; whether it offers what the show needs is for
// the caller to ask through gl::GetString.
void useDriver(ProcLookup lookup, void* userData);
// Ours answers this thread's calls, on the OpenGL ES 3.0 context current on
// it. False, with the reason, when that context is not ES 3.0 or the shaders
// cannot be built.
bool useEs3(std::string& error);
// Frees what ours made on this thread's context (call while it is still
// current) and leaves the thread with no implementation.
void release();
// The implementation answering this thread's calls.
Implementation implementation();

}  // namespace gl
