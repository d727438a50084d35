#include "demo/internal/PackSearch.h"

#include "demo/DemoManifest.h"
#include "platform/Platform.h"

#include <system_error>

namespace demo {

namespace fs = std::filesystem;

namespace {

bool isFile(const fs::path& path)
{
    std::error_code code;
    return fs::is_regular_file(path, code);
}

bool isFolder(const fs::path& path)
{
    std::error_code code;
    return fs::is_directory(path, code);
}

// `path` made absolute and tidied, for messages that say exactly where.
fs::path tidy(const fs::path& path)
{
    std::error_code code;
    const fs::path absolute = fs::absolute(path, code);
    return (code ? path : absolute).lexically_normal();
}

}  // namespace

std::vector<fs::path> packFolders(const fs::path& workingFolder, const fs::path& program)
{
    std::vector<fs::path> folders{tidy(workingFolder)};
    if (program.empty()) return folders;
    const fs::path programFolder = tidy(program).parent_path();
    for (const fs::path& folder : {programFolder, (programFolder / ".." / "share" / "sorvanel").lexically_normal()})
        if (folder != folders.back() && folder != folders.front()) folders.push_back(folder);
    return folders;
}

PackSearch searchPack(const std::string& given, const fs::path& workingFolder, const fs::path& program)
{
    PackSearch search;
    if (!given.empty()) {
        const fs::path named = tidy(workingFolder / given);
        search.candidates.push_back(isFolder(named) ? named / kPackName : named);
    } else {
        for (const fs::path& folder : packFolders(workingFolder, program))
            search.candidates.push_back(folder / kPackName);
    }
    for (const fs::path& candidate : search.candidates)
        if (isFile(candidate)) {
            search.found = candidate;
            break;
        }
    return search;
}

std::string packNotFoundMessage(const std::string& given, const PackSearch& search)
{
    if (!given.empty()) return "sorvanel: no pack at " + search.candidates.front().string() + " (given with --data)\n";
    std::string text = std::string("sorvanel: ") + kPackName + " not found; looked in:\n";
    for (const fs::path& candidate : search.candidates) text += "  " + candidate.parent_path().string() + "\n";
    return text + "Name the pack with --data PATH.\n";
}

fs::path runningProgram() { return platform::programFile(); }

}  // namespace demo
