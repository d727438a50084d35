// Reads one LWO2 object file held in a pack entry into a scene's lists: one
// MeshObject per layer, one Surface per tag string, one ImageClip per still
// image. Called by the scene parser once per object file and scene, and by
// the tools.
#pragma once

#include "object/SceneLists.h"
#include "pack/PackEntry.h"

namespace object {

// False when the entry is absent or does not begin with "FORM" ... "LWO2"
// (nothing is added then); true otherwise, whatever the chunks hold. Chunks
// that break the format's order or bounds are passed over by their length.
bool loadObjectFile(const pack::PackEntry& entry, SceneLists& scene);

}  // namespace object
