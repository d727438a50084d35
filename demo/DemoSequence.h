// The demo's render callback: runs on the render thread with the GL context
// current and plays the whole show until a stop is requested.
#pragma once

#include "Engine.h"

int demoSequence(StatusFlags* status);
