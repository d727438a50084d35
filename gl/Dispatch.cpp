#include "gl/Gl.h"
#include "gl/internal/EsContext.h"
#include "gl/internal/Install.h"

#include <memory>
#include <type_traits>

namespace gl {

namespace {

// What answers calls made while no implementation is chosen: nothing, as GL
// does without a current context.
template <typename Result, typename... Arguments>
Result ignore(Arguments&&...)
{
    if constexpr (!std::is_void_v<Result>) return Result{};
}

Dispatch makeNoContextTable()
{
    Dispatch table;
#define SORVANEL_GL_IGNORED_ENTRY(ret, name, params, args) table.name = [] params -> ret { return ignore<ret> args; };
    SORVANEL_GL_SUBSET(SORVANEL_GL_IGNORED_ENTRY)
#undef SORVANEL_GL_IGNORED_ENTRY
    return table;
}

const Dispatch kNoContextTable = makeNoContextTable();

thread_local const Dispatch* tCurrent = &kNoContextTable;
thread_local Implementation tImplementation = Implementation::Driver;

// Our entries call the context made current on this thread by useEs3.
thread_local std::unique_ptr<EsContext> tEsContext;

EsContext& esContext() { return *tEsContext; }

Dispatch makeEsTable()
{
    Dispatch table;
#define SORVANEL_GL_ES_ENTRY(ret, name, params, args) table.name = [] params -> ret { return esContext().name args; };
    SORVANEL_GL_SUBSET(SORVANEL_GL_ES_ENTRY)
#undef SORVANEL_GL_ES_ENTRY
    return table;
}

const Dispatch kEsTable = makeEsTable();

}  // namespace

const Dispatch* current() { return tCurrent; }

void install(const Dispatch* table, Implementation implementation)
{
    tCurrent = table;
    tImplementation = implementation;
}

bool useEs3(std::string& error)
{
    release();
    auto context = std::make_unique<EsContext>();
    if (!context->start(error)) return false;
    tEsContext = std::move(context);
    install(&kEsTable, Implementation::Es3);
    return true;
}

void release()
{
    if (tEsContext) tEsContext->stop();
    tEsContext.reset();
    tCurrent = &kNoContextTable;
}

Implementation implementation() { return tImplementation; }

}  // namespace gl
