// The procedural pictures of the content set, by entry name; called by the
// content set.
#pragma once

#include "content/Bytes.h"

#include <string>

namespace content {

// The encoded picture for one picture entry of the manifest (JPEG or BMP).
Bytes makePicture(const std::string& name);

} // namespace content
