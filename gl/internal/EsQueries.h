// glGet* and glIsEnabled for our ES 3 implementation, answered from one
// table of the names we keep (EsQueries.cpp); a name not in it is ES's to
// answer. Used by EsContext.
#pragma once

#include "gl/internal/EsState.h"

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

}  // namespace gl
