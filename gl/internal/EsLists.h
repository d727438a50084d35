// Our GL's display lists: names, compiling (each area's entries record
// themselves into EsCore's list being compiled), a list's vertices kept as
// one indexed buffer made when it ends, and replay. A base of EsContext.
#pragma once

#include "gl/internal/EsBitmaps.h"
#include "gl/internal/EsCore.h"
#include "gl/internal/EsDrawing.h"

#include <map>

namespace gl {

class EsLists {
public:
    EsLists(EsContext& context, EsCore& core, EsDrawing& drawing, EsBitmaps& bitmaps)
        : context_(context), core_(core), drawing_(drawing), bitmaps_(bitmaps)
    {
    }
    void release();

    void NewList(GLuint list, GLenum mode);
    void EndList();
    GLuint GenLists(GLsizei range);
    void DeleteLists(GLuint list, GLsizei range);
    GLboolean IsList(GLuint list);
    void ListBase(GLuint base);
    void CallList(GLuint list);
    void CallLists(GLsizei n, GLenum type, const GLvoid* lists);

private:
    void executeList(GLuint list);
    static void indexVertices(DisplayList& list, std::vector<GLuint>& indices);

    EsContext& context_;
    EsCore& core_;
    EsDrawing& drawing_;
    EsBitmaps& bitmaps_;
    std::map<GLuint, DisplayList> lists_;
};

}  // namespace gl
