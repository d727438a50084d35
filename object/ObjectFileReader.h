// Reads one LightWave object file held in a pack entry into a scene's lists:
// one MeshObject per layer, one Surface per tag string (per surface name in
// LWOB), one ImageClip per still image. Called by the scene parser once per
// object file and scene, and by the tools. The reader's state lives for one
// call.
#pragma once

#include "object/SceneLists.h"
#include "pack/PackEntry.h"

#include <string>

namespace object {

// The rules a file is read by, chosen by the caller.
// Demo: the demo's own reading of its content: LWO2 only, no pad byte after a
// chunk of odd length, every polygon type read as faces and every
// two-dimensional vertex map as texture coordinates.
// LightWave: as LightWave reads the files people have (the tools): LWO2,
// LWO3 (LightWave 2015 and later) and LWOB/LWLO (LightWave 5); IFF's pad
// byte after odd lengths; only face and patch polygons become triangles
// (curves, bones and metaballs are not drawn); only texture (TXUV) maps give
// texture coordinates, on each surface the map its image block names.
enum class ObjectRules { Demo, LightWave };

// What a file's first twelve bytes say it is.
enum class ObjectForm { Lwo2, Lwo3, Lwob, Lwlo, OtherForm, NotIff };
ObjectForm objectFormOf(const pack::PackEntry& entry);
// The same in words, for messages: "an LWO3 object (LightWave 2015 and
// later)", "a modo object (FORM ... LXOB), not a LightWave object", ...
std::string describeObjectForm(const pack::PackEntry& entry);

// False when the entry is absent or its form is not one the rules read (the
// demo's: "FORM" ... "LWO2"); nothing is added then. True otherwise, whatever
// the chunks hold: chunks that break the format's order or bounds are passed
// over by their length, and when `damage` is given it receives the first such
// fault found (empty when there is none).
bool loadObjectFile(const pack::PackEntry& entry, SceneLists& scene, ObjectRules rules = ObjectRules::Demo,
                    std::string* damage = nullptr);

}  // namespace object
