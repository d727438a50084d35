// Where there is no fixed-function GL at all (the web edition, on WebGL 2),
// choosing the driver's leaves every call unanswered, as without a context:
// gl::GetString gives null, so the engine takes ours.
#include "gl/Gl.h"

namespace gl {

void useDriver(ProcLookup, void*) { release(); }

}  // namespace gl
