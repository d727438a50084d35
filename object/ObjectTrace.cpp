/*
 * Keeps one trace stream for the whole program. The first query settles it from the environment,
 * unless setObjectTrace came earlier, and each write asks for it again.
 */
#include "object/ObjectTrace.h"

#include <cstdarg>
#include <cstdlib>

namespace object {

namespace {

struct TraceSetting {
    bool chosen = false;
    std::FILE* out = nullptr;
};

TraceSetting& setting()
{
    static TraceSetting value;
    return value;
}

}  // namespace

std::FILE* objectTrace()
{
    TraceSetting& s = setting();
    if (!s.chosen) {
        const char* variable = std::getenv("SORVANEL_LWO_TRACE");
        // An unset or empty variable, or a value beginning with '0', leaves the trace off.
        s.out = (variable && *variable && *variable != '0') ? stdout : nullptr;
        s.chosen = true;
    }
    return s.out;
}

void setObjectTrace(std::FILE* out) { setting() = {true, out}; }

void traceObject(const char* format, ...)
{
    std::FILE* out = objectTrace();
    if (!out) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
}

}  // namespace object
