// Our GL 1.x subset over an OpenGL ES 3.0 context: GL 1.x's state machine
// kept on the CPU in groups (EsState.h), immediate mode batched into vertex
// buffers, display lists kept as buffers made once, and shaders that compute
// what GL 1.x defines. One per thread that chose it with gl::useEs3; the
// dispatch table calls its methods by the entry points' names, which its
// bases hold by area, all over the state EsCore shares.
#pragma once

#include "gl/internal/EsBitmaps.h"
#include "gl/internal/EsCore.h"
#include "gl/internal/EsDrawing.h"
#include "gl/internal/EsLighting.h"
#include "gl/internal/EsLists.h"
#include "gl/internal/EsQueries.h"
#include "gl/internal/EsSettings.h"
#include "gl/internal/EsTextures.h"
#include "gl/internal/EsTransform.h"

#include <string>

namespace gl {

class EsContext : public EsCore,
                  public EsTransform,
                  public EsLighting,
                  public EsSettings,
                  public EsQueries,
                  public EsTextures,
                  public EsBitmaps,
                  public EsDrawing,
                  public EsLists {
public:
    EsContext();
    EsContext(const EsContext&) = delete;
    EsContext& operator=(const EsContext&) = delete;

    bool start(std::string& error);
    void stop();
};

}  // namespace gl
