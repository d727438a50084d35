#include "SceneData.h"

#include <PackFormat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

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
    return true;
}

bool listArchive(const fs::path& archive, std::vector<std::string>& names, std::string& error)
{
    std::ifstream in(archive, std::ios::binary);
    const std::vector<std::uint8_t> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in.eof() && in.fail()) {
        error = archive.string() + ": " + std::strerror(errno);
        return false;
    }
    PackDirectory directory;
    if (!directory.open(image)) {
        error = archive.string() + ": not a resource pack (bad header or directory)";
        return false;
    }
    PackRecord record;
    while (directory.next(record)) {
        const auto* bytes = reinterpret_cast<const char*>(record.name.data());
        const std::string name(bytes, strnlen(bytes, record.name.size()));
        if (!name.empty()) names.push_back(name);
    }
    if (directory.damaged()) {
        error = archive.string() + ": damaged pack directory";
        return false;
    }
    return true;
}

}  // namespace

bool openSceneData(const std::string& scene, std::string data, SceneData& out, std::string& error)
{
    std::error_code code;
    if (scene.empty()) {
        error = "no scene given";
        return false;
    }
    if (fs::is_regular_file(scene, code)) {
        const fs::path path(scene);
        out.entryName = path.filename().string();
        if (data.empty()) data = path.has_parent_path() ? path.parent_path().string() : ".";
    } else {
        out.entryName = scene;
        if (data.empty()) {
            error = scene + ": no such scene file (give --data PACK|DIR to read it from a pack)";
            return false;
        }
    }

    std::vector<std::string> names;
    int mode = 0;
    if (fs::is_directory(data, code)) {
        mode = LooseFiles;
        if (!listFolder(data, names, error)) return false;
    } else if (fs::is_regular_file(data, code)) {
        mode = PackFile;
        if (!listArchive(data, names, error)) return false;
    } else {
        error = data + ": no such pack or folder";
        return false;
    }
    if (names.empty()) {
        error = data + ": holds no files";
        return false;
    }
    std::vector<const char*> pointers;
    for (const std::string& name : names) pointers.push_back(name.c_str());
    out.pack = std::make_unique<ResourcePack>();
    if (!out.pack->open(mode, data.c_str(), pointers.data(), std::uint32_t(pointers.size()))) {
        error = data + ": cannot read every entry";
        return false;
    }
    if (!out.pack->find(out.entryName)) {
        error = out.entryName + ": not in " + data;
        return false;
    }
    return true;
}
