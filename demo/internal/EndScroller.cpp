#include "demo/internal/EndScroller.h"

#include "demo/internal/FrameLoop.h"

#include <cstring>

namespace demo {

int countScrollerLines(std::span<const char* const> lines)
{
    int count = 0;
    for (const char* line : lines) {
        if (line != nullptr && std::strcmp(line, "<E>") == 0) break;
        ++count;
    }
    return count;
}

float nextScrollOffset(float offset, int lineCount)
{
    if (!(static_cast<float>(lineCount) * EndScroller::kLineSpacing > offset)) offset = 0.0f;
    return offset + EndScroller::kStep;
}

void EndScroller::run(engine::Engine& engine, const engine::StatusFlags& status, std::span<const char* const> lines)
{
    font_.createFixed(engine, "Courier");
    const int count = countScrollerLines(lines);
    scrollOffset_ = 0.0f;
    // Lines off the screen cost one rejected raster position each.
    const auto drawFrame = [&](float) {
        if (count == 0) return false;
        for (int j = 0; j < count; ++j) {
            const char* line = lines[static_cast<std::size_t>(j)];
            if (line != nullptr)
                font_.drawTextCentred(0.0f, scrollOffset_ - kLineSpacing * static_cast<float>(j), "%s", line);
        }
        scrollOffset_ = nextScrollOffset(scrollOffset_, count);
        return true;
    };
    FrameLoop(engine, status).play(drawFrame, [](double) { return false; });
}

}  // namespace demo
