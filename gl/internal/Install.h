// Puts a table in place for the calling thread. Called by the two
// implementations' start functions (useDriver, useEs3).
#pragma once

#include "gl/Gl.h"

namespace gl {

void install(const Dispatch* table, Implementation implementation);

}  // namespace gl
