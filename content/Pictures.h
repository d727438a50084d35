// The procedural pictures of the content set, by entry name; called by the
// content set.
#pragma once

#include "formats/Bytes.h"

#include <string>

namespace content {

// The encoded picture for one picture entry of the manifest (JPEG or BMP).
formats::Bytes makePicture(const std::string& name);

}  // namespace content
