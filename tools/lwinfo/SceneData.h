// Where the scene tools (lwinfo, lwview) find a scene and the files it names:
// the scene's entry name and a pack opened with every entry of an .XBQ
// archive or every file of a folder (names relative to it, "/" between
// folders; an exact file name wins over one it begins). Also finds the
// object files a scene names the way its author expects (findFile).
#pragma once

#include "pack/PackEntry.h"
#include "pack/ResourcePack.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

struct SceneData {
    std::string entryName;
    std::unique_ptr<pack::ResourcePack> pack;
    std::vector<std::string> names;  // every entry of the pack
    std::string sceneFolder;         // the scene file's folder; empty for a scene from the pack
    pack::PackEntry sceneFile;       // the scene file's text, when the scene is a file

    // The scene's text: the file, or the pack's entry.
    const pack::PackEntry* scene() const { return sceneFolder.empty() ? pack->find(entryName) : &sceneFile; }

    // The file a path in the scene names: relative to the scene's folder;
    // then the entry of that name in the pack; then, for a path from the
    // author's machine (a drive, backslashes, folders not here), the entry
    // whose trailing folders and file name agree with the most of it (ASCII
    // case ignored). Null when none does.
    const pack::PackEntry* findFile(std::string_view path);

private:
    std::deque<pack::PackEntry> looseFiles_;  // files read beside the scene
};

// `scene` is an entry name, or a path to a scene file, read from there, whose
// folder is the default `data`; `data` (empty when not given) is an archive
// or a folder. False with a reason naming the file.
bool openSceneData(const std::string& scene, std::string data, SceneData& out, std::string& error);

}  // namespace tools
