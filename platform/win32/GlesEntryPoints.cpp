// The OpenGL ES 3 entry points our GL 1.x draws through, on Windows: opengl32
// exports only GL 1.1, so every later function is asked of the current WGL
// context (wglGetProcAddress) at its first call and kept. The GL 1.1
// functions the ES path also calls are opengl32's own exports. Linked as the
// Gles3 library of the Windows build (cmake/WindowsDependencies.cmake).
#include <GLES3/gl3.h>
#include <windows.h>

#include <atomic>

namespace {

// The entry `name` of the current context, looked up once. Drivers answer
// failure with null or with small values; either leaves the entry unset, and
// the call then does nothing (the ES path is used only where the context
// made has these functions).
void* entry(std::atomic<void*>& slot, const char* name)
{
    void* fn = slot.load(std::memory_order_acquire);
    if (fn) return fn;
    const auto address = reinterpret_cast<INT_PTR>(wglGetProcAddress(name));
    if (address <= 3 || address == -1) return nullptr;
    fn = reinterpret_cast<void*>(address);
    slot.store(fn, std::memory_order_release);
    return fn;
}

template <typename Fn, typename... Args>
auto call(std::atomic<void*>& slot, const char* name, Args... args)
{
    void* fn = entry(slot, name);
    using Result = decltype(reinterpret_cast<Fn>(fn)(args...));
    if (!fn) return Result();
    return reinterpret_cast<Fn>(fn)(args...);
}

}  // namespace

// return type, name, parameters, arguments
#define SORVANEL_GLES_ENTRIES(X)                                                                                       \
    X(void, glActiveTexture, (GLenum texture), (texture))                                                              \
    X(void, glAttachShader, (GLuint program, GLuint shader), (program, shader))                                        \
    X(void, glBindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                            \
    X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                             \
    X(void, glBindVertexArray, (GLuint array), (array))                                                                \
    X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                            \
      (target, size, data, usage))                                                                                     \
    X(void, glClearDepthf, (GLfloat d), (d))                                                                           \
    X(void, glCompileShader, (GLuint shader), (shader))                                                                \
    X(GLuint, glCreateProgram, (void), ())                                                                             \
    X(GLuint, glCreateShader, (GLenum type), (type))                                                                   \
    X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                         \
    X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                          \
    X(void, glDeleteProgram, (GLuint program), (program))                                                              \
    X(void, glDeleteShader, (GLuint shader), (shader))                                                                 \
    X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays), (n, arrays))                                      \
    X(void, glDisableVertexAttribArray, (GLuint index), (index))                                                       \
    X(void, glEnableVertexAttribArray, (GLuint index), (index))                                                        \
    X(void, glFramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), \
      (target, attachment, textarget, texture, level))                                                                 \
    X(void, glGenBuffers, (GLsizei n, GLuint * buffers), (n, buffers))                                                 \
    X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers), (n, framebuffers))                                  \
    X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays), (n, arrays))                                              \
    X(void, glGenerateMipmap, (GLenum target), (target))                                                               \
    X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * params), (program, pname, params))                  \
    X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog),                  \
      (shader, bufSize, length, infoLog))                                                                              \
    X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * params), (shader, pname, params))                     \
    X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name), (program, name))                              \
    X(void, glLinkProgram, (GLuint program), (program))                                                                \
    X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length),          \
      (shader, count, string, length))                                                                                 \
    X(void, glUniform1f, (GLint location, GLfloat v0), (location, v0))                                                 \
    X(void, glUniform1i, (GLint location, GLint v0), (location, v0))                                                   \
    X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), (location, v0, v1, v2))                 \
    X(void, glUniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))             \
    X(void, glUniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))             \
    X(void, glUniformMatrix3fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),            \
      (location, count, transpose, value))                                                                             \
    X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),            \
      (location, count, transpose, value))                                                                             \
    X(void, glUseProgram, (GLuint program), (program))                                                                 \
    X(void, glVertexAttrib4f, (GLuint index, GLfloat x, GLfloat y, GLfloat z, GLfloat w), (index, x, y, z, w))         \
    X(void, glVertexAttrib4fv, (GLuint index, const GLfloat* v), (index, v))                                           \
    X(void, glVertexAttribPointer,                                                                                     \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),              \
      (index, size, type, normalized, stride, pointer))

#define SORVANEL_GLES_DEFINE(ret, name, params, args)                                                                  \
    extern "C" ret GL_APIENTRY name params                                                                             \
    {                                                                                                                  \
        static std::atomic<void*> slot{nullptr};                                                                       \
        return call<ret(GL_APIENTRY*) params>(slot, #name SORVANEL_GLES_ARGS args);                                    \
    }
#define SORVANEL_GLES_ARGS(...) __VA_OPT__(, ) __VA_ARGS__
SORVANEL_GLES_ENTRIES(SORVANEL_GLES_DEFINE)
