/*
 * Drops a surface's name and borrowed clip pointer, and builds the shared default surface on first
 * use.
 */
#include "object/Surface.h"

namespace object {

void Surface::release()
{
    name = {};
    clip = nullptr;
}

const Surface& Surface::fallback()
{
    static const Surface surface = [] {
        Surface s("Default");
        s.color = {200.0f / 255.0f, 200.0f / 255.0f, 200.0f / 255.0f, 1.0f};
        return s;
    }();
    return surface;
}

}  // namespace object
