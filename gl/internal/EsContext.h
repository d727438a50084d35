// Our GL 1.x subset over an OpenGL ES 3.0 context: GL 1.x's state machine
// kept on the CPU in groups (EsState.h), immediate mode batched into vertex
// buffers, display lists kept as buffers made once, and shaders that compute
// what GL 1.x defines. One per thread that chose it with gl::useEs3; the
// dispatch table calls its methods, which carry the entry points' names and
// live by area: EsContext.cpp (enables, pass-through state, queries,
// attribute stacks), EsTransform.cpp, EsLighting.cpp, EsDrawing.cpp,
// EsTextures.cpp.
#pragma once

#include "gl/Gl.h"
#include "gl/internal/EsAttributes.h"
#include "gl/internal/EsPrograms.h"
#include "gl/internal/EsState.h"
#include "gl/internal/GlyphAtlas.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gl {

class EsContext {
public:
    EsContext();
    ~EsContext();
    EsContext(const EsContext&) = delete;
    EsContext& operator=(const EsContext&) = delete;

    bool start(std::string& error);
    void stop();

#define SORVANEL_GL_METHOD(ret, name, params, args) ret name params;
    SORVANEL_GL_SUBSET(SORVANEL_GL_METHOD)
#undef SORVANEL_GL_METHOD

private:
    // A primitive's vertices as sent, or as a list holds them.
    struct DrawOp {
        GLenum mode = GL_TRIANGLES;  // after quads and polygons became triangles
        GLint first = 0;             // first vertex, or for a list's primitive its first index
        GLsizei count = 0;
        bool indexed = false;
        unsigned sentAttributes = 0;  // attributes the list set before or inside the primitive
        Vertex last;                  // their values after the primitive, current after replay
    };
    struct BitmapOp {
        GlyphAtlas::Place place;
        GLsizei width = 0, height = 0;
        GLfloat xorig = 0, yorig = 0, xmove = 0, ymove = 0;
    };
    struct ListOp {
        enum Kind { State, Draw, Bitmap, Call } kind = State;
        std::function<void(EsContext&)> state;
        DrawOp draw;
        BitmapOp bitmap;
        GLuint list = 0;
    };
    struct DisplayList {
        std::vector<ListOp> ops;
        std::vector<Vertex> vertices;
        GLuint buffer = 0, indexBuffer = 0;
        GLuint vertexArray = 0;
    };
    struct Texture {
        std::map<GLint, std::array<GLsizei, 2>> levels;  // level -> width, height
        GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
        bool complete() const;
    };
    struct GlyphQuad {
        float x0, y0, x1, y1, z;  // window coordinates
        float u0, v0, u1, v1;
        Vec4 colour;
        int page;
    };

    // Records a command in the list being compiled; true when it did, and
    // the command must not run now. A list compiled and executed runs
    // whole when it is ended. Outside a list nothing is made of the command.
    template <typename Command>
    bool recorded(Command&& command)
    {
        if (!compiling_ || executing_ > 0) return false;
        record(std::function<void(EsContext&)>(std::forward<Command>(command)));
        return true;
    }
    void record(std::function<void(EsContext&)> command);
    void setError(GLenum error);
    void stateChanged() { ++version_; }

    std::vector<Mat4>& currentStack();
    void multiplyCurrent(const Mat4& m);

    void emitVertex(float x, float y, float z);
    std::vector<Vertex> triangulated(GLenum mode, const std::vector<Vertex>& vertices, GLenum& drawMode) const;
    void drawImmediate(GLenum mode);
    void drawVertices(GLuint vertexArray, const DrawOp& op);
    void applyAttributes(const DrawOp& op);
    void prepareProgram();
    unsigned programKey() const;
    bool textureUsable(int unit) const;
    void syncPassThroughState();

    void executeList(GLuint list);
    static void indexVertices(DisplayList& list, std::vector<GLuint>& indices);
    void drawBitmap(const BitmapOp& bitmap);
    void flushGlyphs();
    void trackColourMaterial();

    void setEnabled(GLenum cap, bool on);
    template <typename Values>
    bool query(GLenum name, Values* params) const;
    void setCurrent(unsigned attribute, const Vertex& values);
    void restoreTextureBinding();

    FixedState state_;
    PixelStore pixels_;
    unsigned version_ = 0;  // changes whenever anything a shader reads changes
    MatrixStacks matrices_;
    AttribStack attribStack_;
    ClientAttribStack clientStack_;
    GLenum error_ = GL_NO_ERROR;

    bool inBegin_ = false;
    GLenum beginMode_ = GL_TRIANGLES;
    std::vector<Vertex> primitive_;
    unsigned primitiveSent_ = 0;

    std::map<GLuint, DisplayList> lists_;
    GLuint compilingName_ = 0;
    std::unique_ptr<DisplayList> compiling_;
    bool compileAndExecute_ = false;
    unsigned listSent_ = 0;  // attributes set so far in the list being compiled
    Vertex listCurrent_;     // their values, as the list will leave them
    int executing_ = 0;      // depth of lists being replayed

    std::map<GLuint, Texture> textures_;
    Programs programs_;
    GLuint streamBuffer_ = 0, streamArray_ = 0;
    GLuint glyphBuffer_ = 0, glyphArray_ = 0;
    GlyphAtlas atlas_;
    std::vector<GlyphQuad> glyphs_;
    std::map<std::string, GlyphAtlas::Place> glyphPlaces_;  // a bitmap's size and bits -> where the atlas holds it
    GLint maxViewport_ = 0;
    GLuint readFramebuffer_ = 0;
    std::string extensions_;
    GLuint usedProgram_ = 0;
};

}  // namespace gl
