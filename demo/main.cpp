#include "demo/DemoSequence.h"
#include "demo/internal/PackSearch.h"
#include "engine/ProgramEntry.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

int main(int argc, char** argv)
{
    std::unique_ptr<pack::PackPreload> preload;
    const auto findPack = [&preload](const std::string& given) {
        std::error_code code;
        const std::filesystem::path here = std::filesystem::current_path(code);
        const demo::PackSearch search = demo::searchPack(given, here, demo::runningProgram());
        if (search.found.empty()) {
            std::fputs(demo::packNotFoundMessage(given, search).c_str(), stderr);
            return false;
        }
        // Reading and checking the pack overlaps the making of the GL context.
        preload = demo::preloadShow(search.found.string());
        return true;
    };
    const auto play = [&preload](engine::StatusFlags* status) {
        // An entry that never looked for the pack has no path: opening
        // nothing reports the pack as not present.
        if (!preload) preload = demo::preloadShow("");
        return demo::demoSequence(status, *preload);
    };
    return engine::programEntry(argc, argv, play, findPack);
}
