// Our GL's queries (glGet*, glGetString, glGetError): a name we keep is
// answered from one table (EsQueries.cpp), with glIsEnabled's capabilities
// after it; any other is ES's to answer. A base of EsContext.
#pragma once

#include "gl/internal/EsCore.h"
#include "gl/internal/EsSettings.h"

#include <array>
#include <cstddef>

namespace gl {

// What the queries read: the state and the context's counts around it.
struct QuerySource {
    const FixedState& state;
    const PixelStore& pixels;
    const MatrixStacks& matrices;
    GLuint listIndex;  // the list being compiled, 0 when none
    GLenum listMode;
    std::size_t attribDepth, clientAttribDepth;
};

// A query's answer: up to 16 values.
struct QueryValues {
    std::array<double, 16> at{};
    std::size_t count = 0;
};

// False when `name` is not one we keep.
bool queryState(const QuerySource& source, GLenum name, QueryValues& values);

class EsQueries {
public:
    EsQueries(EsCore& core, const EsSettings& settings) : core_(core), settings_(settings) {}

    void GetFloatv(GLenum pname, GLfloat* params);
    void GetDoublev(GLenum pname, GLdouble* params);
    void GetIntegerv(GLenum pname, GLint* params);
    const GLubyte* GetString(GLenum name);
    GLenum GetError();

private:
    template <typename Value>
    bool query(GLenum name, Value* params) const;

    EsCore& core_;
    const EsSettings& settings_;
};

}  // namespace gl
