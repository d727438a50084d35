// Our GL's textures, texture units and coordinate generation, and
// read-back: which textures exist and their levels' sizes, so that an
// incomplete texture leaves its unit off. A base of EsContext; EsDrawing
// asks it which units draw textured.
#pragma once

#include "gl/internal/EsCore.h"

#include <array>
#include <map>

namespace gl {

class EsTextures {
public:
    explicit EsTextures(EsCore& core) : core_(core) {}
    void start();
    void release();
    // Whether the unit is on with a complete texture bound.
    bool usable(int unit) const;

    void ActiveTexture(GLenum unit);
    void GenTextures(GLsizei n, GLuint* textures);
    void DeleteTextures(GLsizei n, const GLuint* textures);
    void BindTexture(GLenum target, GLuint texture);
    void TexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, const GLvoid* pixels);
    void TexParameteri(GLenum target, GLenum pname, GLint param);
    void GetTexParameteriv(GLenum target, GLenum pname, GLint* params);
    void GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params);
    void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels);
    void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels);
    GLint ScaleImage(GLenum format, GLint widthIn, GLint heightIn, GLenum typeIn, const void* dataIn, GLint widthOut,
                     GLint heightOut, GLenum typeOut, GLvoid* dataOut);
    GLint Build2DMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                         const void* data);
    void TexGenf(GLenum coord, GLenum pname, GLfloat param);
    void GetTexGeniv(GLenum coord, GLenum pname, GLint* params);

private:
    struct Texture {
        std::map<GLint, std::array<GLsizei, 2>> levels;  // level -> width, height
        GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
        bool complete() const;
    };
    std::map<GLuint, Texture> textures_;
    GLuint readFramebuffer_ = 0;
    EsCore& core_;
};

}  // namespace gl
