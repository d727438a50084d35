// The LightWave objects of the content set, by entry name; called by the
// content set.
#pragma once

#include "content/Lwo2Writer.h"

#include <string>

namespace content {

ObjectFile makeObject(const std::string& name);

} // namespace content
