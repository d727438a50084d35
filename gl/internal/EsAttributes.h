// What glEnable's capabilities and glPushAttrib's bits name in our ES 3
// implementation's state (EsState.h), from two tables, and the two
// attribute stacks. Used by EsSettings (and EsQueries for the enables).
#pragma once

#include "gl/internal/EsState.h"

#include <cstdint>
#include <vector>

namespace gl {

// The enable bit of `cap` (a unit's capability for `activeUnit`), or 0 when
// it is not a capability we keep.
std::uint32_t enableBitOf(GLenum cap, int activeUnit);
// Whether ES keeps the capability too, so glEnable reaches it.
bool esKeepsCapability(GLenum cap);

// glPushAttrib / glPopAttrib: a push saves the whole state and its mask; the
// pop puts back the groups the mask names.
class AttribStack {
public:
    bool push(const FixedState& state, GLbitfield mask);
    bool pop(FixedState& state);
    std::size_t depth() const { return saved_.size(); }

private:
    struct Saved {
        FixedState state;
        GLbitfield mask;
    };
    std::vector<Saved> saved_;
};

// glPushClientAttrib / glPopClientAttrib: pixel storage is the only client
// state kept, so every mask saves it.
class ClientAttribStack {
public:
    bool push(const PixelStore& pixels);
    bool pop(PixelStore& pixels);
    std::size_t depth() const { return saved_.size(); }

private:
    std::vector<PixelStore> saved_;
};

}  // namespace gl
