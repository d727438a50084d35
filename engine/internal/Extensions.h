// Looks a name up in an OpenGL extension string. Called by the engine's
// render thread before the demo starts.
#pragma once

namespace engine {

// True when one of the space-separated names equals `name`, ignoring case.
bool hasExtension(const char* extensions, const char* name);

}  // namespace engine
