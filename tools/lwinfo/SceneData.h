// Where the scene tools (lwinfo, lwview) find a scene and the files it names:
// the scene's entry name and a pack opened with every entry of an .XBQ
// archive or every file of a folder (names relative to it, "/" between
// folders; an exact file name wins over one it begins).
#pragma once

#include "pack/ResourcePack.h"

#include <memory>
#include <string>

namespace tools {

struct SceneData {
    std::string entryName;
    std::unique_ptr<pack::ResourcePack> pack;
};

// `scene` is an entry name, or a path to a scene file whose base name is the
// entry name and whose folder is the default `data`; `data` (empty when not
// given) is an archive or a folder. False with a reason naming the file.
bool openSceneData(const std::string& scene, std::string data, SceneData& out, std::string& error);

}  // namespace tools
