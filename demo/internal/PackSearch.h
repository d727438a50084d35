// Where the demo finds DATA.XBQ: the pack named by --data, or the first of
// the working folder, the program's own folder and the installed data folder
// (share/sorvanel beside the program's bin/) that holds it. Called by the
// `sorvanel` program before any window opens.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace demo {

struct PackSearch {
    std::filesystem::path found;                    // empty when nothing was found
    std::vector<std::filesystem::path> candidates;  // every path looked at, in order
};

// The folders searched, in order, for a program at `program` started in
// `workingFolder`.
std::vector<std::filesystem::path> packFolders(const std::filesystem::path& workingFolder,
                                               const std::filesystem::path& program);

// The pack to play: `given` (a pack file, or a folder holding DATA.XBQ) when
// not empty, else the first of packFolders that holds DATA.XBQ.
PackSearch searchPack(const std::string& given, const std::filesystem::path& workingFolder,
                      const std::filesystem::path& program);

// Standard error's account of a search that found nothing: every place
// looked at, and how to name the pack.
std::string packNotFoundMessage(const std::string& given, const PackSearch& search);

// The running program's own file (/proc/self/exe), or empty.
std::filesystem::path runningProgram();

}  // namespace demo
