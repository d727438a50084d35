// Our GL's immediate mode: the current vertex values, primitives gathered
// between glBegin and glEnd and drawn from a streamed buffer (or kept in the
// list being compiled), and the program and attributes every draw sets up.
// A base of EsContext; EsLists draws a list's primitives through it.
#pragma once

#include "gl/internal/EsCore.h"
#include "gl/internal/EsTextures.h"

#include <vector>

namespace gl {

class EsDrawing {
public:
    EsDrawing(EsCore& core, const EsTextures& textures) : core_(core), textures_(textures) {}
    void start();
    void release();

    void Color4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
    void Color4fv(const GLfloat* rgba);
    void Normal3f(GLfloat x, GLfloat y, GLfloat z);
    void TexCoord2f(GLfloat s, GLfloat t);
    void TexCoord2d(GLdouble s, GLdouble t);
    void Begin(GLenum mode);
    void Vertex3f(GLfloat x, GLfloat y, GLfloat z);
    void End();

    // Sets the current values of the attributes named (SentAttribute bits).
    void setCurrent(unsigned attribute, const Vertex& values);
    // Draws the primitive from the vertex array with the program the state asks for.
    void drawVertices(GLuint vertexArray, const DrawOp& op);
    // Whether a primitive is open, where lists may not begin or end.
    bool inBegin() const { return inBegin_; }

private:
    std::vector<Vertex> triangulated(GLenum mode, const std::vector<Vertex>& vertices, GLenum& drawMode) const;
    void prepareProgram();
    unsigned programKey() const;

    EsCore& core_;
    const EsTextures& textures_;
    bool inBegin_ = false;
    GLenum beginMode_ = GL_TRIANGLES;
    std::vector<Vertex> primitive_;
    GLuint streamBuffer_ = 0, streamArray_ = 0;
};

// Points the vertex attributes at a buffer of Vertex.
void pointAttributes(GLuint buffer);
// Sets the attributes the primitive did not send from the current values.
void applyCurrentAttributes(const DrawOp& op, const Vertex& current);

}  // namespace gl
