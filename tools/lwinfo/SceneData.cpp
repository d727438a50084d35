#include "tools/lwinfo/SceneData.h"

#include "pack/PackFormat.h"
#include "tools/common/ToolFiles.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The pack hands out the first entry whose name begins with the one asked
// for. A folder's files are requested in ASCII-case-insensitive order, in
// which a name always comes before every longer name it begins, so an exact
// file name wins over a prefix match ("x.lws" over "x.lws_0.png").
void sortExactNamesFirst(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string lowerA = lowerAscii(a), lowerB = lowerAscii(b);
        return lowerA != lowerB ? lowerA < lowerB : a < b;
    });
}

bool listFolder(const fs::path& folder, std::vector<std::string>& names, std::string& error)
{
    std::error_code code;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, code);
    for (; !code && it != fs::recursive_directory_iterator(); it.increment(code)) {
        if (it->is_regular_file(code)) names.push_back(it->path().lexically_relative(folder).generic_string());
    }
    if (code) {
        error = folder.string() + ": " + code.message();
        return false;
    }
    sortExactNamesFirst(names);
    return true;
}

std::string storedName(const pack::PackRecord& record)
{
    const auto* bytes = reinterpret_cast<const char*>(record.name.data());
    return std::string(bytes, strnlen(bytes, record.name.size()));
}

bool listArchive(const std::string& archive, std::vector<std::string>& names, std::string& error)
{
    std::vector<std::uint8_t> image;
    if (!readWholeFile(archive, image, error)) {
        error = archive + ": " + error;
        return false;
    }
    pack::PackDirectory directory;
    if (!directory.open(image)) {
        error = archive + ": not a resource pack (bad header or directory)";
        return false;
    }
    pack::PackRecord record;
    while (directory.next(record)) {
        const std::string name = storedName(record);
        if (!name.empty()) names.push_back(name);
    }
    if (directory.damaged()) {
        error = archive + ": damaged pack directory";
        return false;
    }
    return true;
}

// Why the pack could not load every entry: the first name whose entry the
// reader refuses, found the way the reader finds it, with the reason.
std::string unreadableArchiveEntry(const std::string& archive, const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> image, bytes;
    std::string reason;
    pack::PackDirectory directory;
    if (!readWholeFile(archive, image, reason) || !directory.open(image)) return {};
    for (const std::string& name : names) {
        pack::PackDirectory walk = directory;
        pack::PackRecord record;
        bool found = false;
        while (!found && walk.next(record)) found = pack::directoryNameMatches(record.name, name.c_str());
        if (!found) return "entry \"" + name + "\": not in the directory";
        const pack::EntryError problem = pack::loadEntryBytes(image, directory.dataStart(), record, bytes);
        if (problem != pack::EntryError::None) return "entry \"" + name + "\": " + pack::describeEntryError(problem);
    }
    return {};
}

std::string unreadableLooseFile(const std::string& folder, const std::vector<std::string>& names)
{
    std::vector<std::uint8_t> bytes;
    std::string reason;
    for (const std::string& name : names) {
        if (!readWholeFile((fs::path(folder) / name).string(), bytes, reason)) return name + ": " + reason;
    }
    return {};
}

}  // namespace

bool openSceneData(const std::string& scene, std::string data, SceneData& out, std::string& error)
{
    std::error_code code;
    if (scene.empty()) {
        error = "no scene given";
        return false;
    }
    const fs::file_status sceneStatus = fs::status(scene, code);
    if (fs::is_regular_file(sceneStatus)) {
        const fs::path path(scene);
        out.entryName = path.filename().string();
        out.sceneFolder = path.has_parent_path() ? path.parent_path().string() : ".";
        if (!readFileEntry(scene, out.entryName, out.sceneFile, error)) {
            error = scene + ": " + error;
            return false;
        }
        if (data.empty()) data = out.sceneFolder;
    } else if (data.empty()) {
        error = fs::exists(sceneStatus) ? scene + (fs::is_directory(sceneStatus) ? ": not a regular file (a folder)"
                                                                                 : ": not a regular file")
                                        : scene + ": no such scene file (give --data PACK|DIR to read it from a pack)";
        return false;
    } else {
        out.entryName = scene;
    }

    std::vector<std::string> names;
    const fs::file_status dataStatus = fs::status(data, code);
    const int mode = fs::is_directory(dataStatus) ? pack::LooseFiles : pack::PackFile;
    if (!fs::exists(dataStatus)) {
        error = data + ": no such pack or folder";
        return false;
    }
    if (!(mode == pack::LooseFiles ? listFolder(data, names, error) : listArchive(data, names, error))) return false;
    if (names.empty()) {
        error = data + ": holds no files";
        return false;
    }
    std::vector<const char*> pointers;
    for (const std::string& name : names) pointers.push_back(name.c_str());
    out.pack = std::make_unique<pack::ResourcePack>();
    if (!out.pack->open(mode, data.c_str(), pointers.data(), std::uint32_t(pointers.size()))) {
        const std::string which =
            mode == pack::LooseFiles ? unreadableLooseFile(data, names) : unreadableArchiveEntry(data, names);
        error = data + ": " + (which.empty() ? "cannot read every entry" : "cannot read " + which);
        return false;
    }
    if (out.sceneFolder.empty() && !out.pack->find(out.entryName)) {
        error = out.entryName + ": not in " + data;
        return false;
    }
    out.names = std::move(names);
    return true;
}

namespace {

// The folders and file name of a path as written on any machine: a drive
// ("C:", "Z:") dropped, backslashes read as slashes, empty and "." parts
// dropped.
std::vector<std::string> pathParts(std::string_view path)
{
    std::string text(path);
    for (char& c : text)
        if (c == '\\') c = '/';
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos && text.find('/') > colon) text.erase(0, colon + 1);
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('/', start), text.size());
        const std::string part = text.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// How many trailing parts of `name` and `parts` agree, ASCII case ignored.
std::size_t trailingAgreement(const std::string& name, const std::vector<std::string>& parts)
{
    const std::vector<std::string> own = pathParts(name);
    std::size_t agree = 0;
    while (agree < own.size() && agree < parts.size() &&
           lowerAscii(own[own.size() - 1 - agree]) == lowerAscii(parts[parts.size() - 1 - agree]))
        ++agree;
    return agree;
}

}  // namespace

const pack::PackEntry* SceneData::findFile(std::string_view path)
{
    const std::vector<std::string> parts = pathParts(path);
    if (parts.empty() || !pack) return nullptr;
    std::string joined;
    for (const std::string& part : parts) joined += (joined.empty() ? "" : "/") + part;
    const bool relative = joined == std::string(path) || path.find_first_of("\\:") == std::string_view::npos;
    if (!sceneFolder.empty() && relative && path.front() != '/') {
        std::error_code code;
        const fs::path beside = fs::path(sceneFolder) / fs::path(std::string(path));
        if (fs::is_regular_file(beside, code)) {
            pack::PackEntry entry;
            std::string reason;
            if (readFileEntry(beside.string(), beside.lexically_normal().generic_string(), entry, reason)) {
                looseFiles_.push_back(std::move(entry));
                return &looseFiles_.back();
            }
        }
    }
    // The entry agreeing with the most trailing parts (at least the file
    // name); of equals, the first in the folder's order.
    const std::string* best = nullptr;
    std::size_t bestAgreement = 0;
    for (const std::string& name : names) {
        const std::size_t agreement = trailingAgreement(name, parts);
        if (agreement <= bestAgreement) continue;
        best = &name;
        bestAgreement = agreement;
    }
    if (!best) return nullptr;
    const pack::PackEntry* entry = pack->find(*best);
    return entry && entry->data() ? entry : nullptr;
}

}  // namespace tools
