// The object reader's diagnostic trace of chunks it passes over (envelopes,
// some surface sub-chunks). Off unless SORVANEL_LWO_TRACE is set in the
// environment (trace to standard output) or a tool turns it on.
#pragma once

#include <cstdio>

namespace object {

// Where the trace goes, or null when it is off.
std::FILE* objectTrace();
// Sends the trace to `out` (null turns it off), overriding the environment.
void setObjectTrace(std::FILE* out);

// printf-style write to the trace; does nothing when it is off.
[[gnu::format(printf, 1, 2)]] void traceObject(const char* format, ...);

}  // namespace object
