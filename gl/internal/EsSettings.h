// Our GL's enables, the settings ES keeps too (blend, depth, culling,
// clearing, viewport, pixel storage), hints, and the attribute stacks.
// A base of EsContext.
#pragma once

#include "gl/internal/EsAttributes.h"
#include "gl/internal/EsCore.h"

namespace gl {

class EsSettings {
public:
    explicit EsSettings(EsCore& core) : core_(core) {}
    std::size_t attribDepth() const { return attribStack_.depth(); }
    std::size_t clientAttribDepth() const { return clientStack_.depth(); }

    void Enable(GLenum cap);
    void Disable(GLenum cap);
    GLboolean IsEnabled(GLenum cap);
    void BlendFunc(GLenum source, GLenum destination);
    void DepthFunc(GLenum func);
    void CullFace(GLenum mode);
    void ClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
    void ClearDepth(GLclampd depth);
    void Clear(GLbitfield mask);
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void Finish();
    void Hint(GLenum target, GLenum mode);
    void PixelStorei(GLenum pname, GLint param);
    void PushAttrib(GLbitfield mask);
    void PopAttrib();
    void PushClientAttrib(GLbitfield mask);
    void PopClientAttrib();

private:
    void setEnabled(GLenum cap, bool on);

    AttribStack attribStack_;
    ClientAttribStack clientStack_;
    EsCore& core_;
};

}  // namespace gl
