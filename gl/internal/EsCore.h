// What every area of our ES 3 implementation shares: the state (EsState.h),
// the error flag, the shader programs, and the display list being compiled,
// into which each area's entries record themselves. The first base of
// EsContext; each area class (EsTransform, EsLighting, ...) holds a
// reference to it.
#pragma once

#include "gl/internal/EsPrograms.h"
#include "gl/internal/EsState.h"
#include "gl/internal/GlyphAtlas.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace gl {

class EsContext;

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
    std::function<void(EsContext&)> state{};
    DrawOp draw{};
    BitmapOp bitmap{};
    GLuint list = 0;
};

struct DisplayList {
    std::vector<ListOp> ops;
    std::vector<Vertex> vertices;
    GLuint buffer = 0, indexBuffer = 0;
    GLuint vertexArray = 0;
};

class EsCore {
public:
    FixedState state;
    PixelStore pixels;
    MatrixStacks matrices;
    unsigned version = 0;  // changes whenever anything a shader reads changes

    // The list being compiled, and how deep lists are being replayed.
    std::unique_ptr<DisplayList> compiling;
    GLuint compilingName = 0;
    bool compileAndExecute = false;
    unsigned listSent = 0;  // attributes set so far in the list being compiled
    Vertex listCurrent;     // their values, as the list will leave them
    int executing = 0;

    Programs programs;
    GLuint usedProgram = 0;

    // Whether commands go into the list being compiled rather than run.
    bool compilingOnly() const { return compiling && executing == 0; }
    // Records a command in the list being compiled; true when it did, and
    // the command must not run now. A list compiled and executed runs
    // whole when it is ended. Outside a list nothing is made of the command.
    template <typename Command>
    bool recorded(Command&& command)
    {
        if (!compilingOnly()) return false;
        record(std::function<void(EsContext&)>(std::forward<Command>(command)));
        return true;
    }
    void record(std::function<void(EsContext&)> command);
    void append(ListOp op) { compiling->ops.push_back(std::move(op)); }

    void setError(GLenum error);
    GLenum takeError();
    void stateChanged() { ++version; }

    // Pushes the state ES keeps itself (after a pop of attributes).
    void syncPassThroughState();
    // Binds the active unit's texture and the unpack state again, after a
    // texture upload of our own.
    void restoreTextureBinding();

private:
    GLenum error_ = GL_NO_ERROR;
};

}  // namespace gl
