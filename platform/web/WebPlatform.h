// The web edition's backend: the show draws into a WebGL 2 context of the
// render thread's own (an OffscreenCanvas in its worker) and every presented
// frame goes to the page's canvas as an ImageBitmap; Escape comes from the
// page; message boxes appear on the page. The web program entry creates it.
#pragma once

#include "platform/Platform.h"

#include <memory>

namespace platform {

// With `captureFps` > 0, a virtual millisecond counter at this rate (the
// page's test mode).
std::unique_ptr<Platform> createWebPlatform(int captureFps);

}  // namespace platform
