// content_generator OUTDIR — writes the demo's 28 content entries into OUTDIR.
#include "content/ContentSet.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    // Wrong usage exits with 2, a failed generation or write with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: content_generator OUTDIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        // The whole set is generated before the first file is opened, so a generator that throws
        // leaves existing files untouched.
        for (const content::ContentFile& file : content::generateContent()) {
            const std::filesystem::path path = dir / file.name;
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(file.data.data()), static_cast<std::streamsize>(file.data.size()));
            // Streams do not throw by default; a failed open also shows up here, because it leaves
            // the stream in a failed state.
            if (!out) {
                std::fprintf(stderr, "content_generator: cannot write %s\n", path.c_str());
                return 1;
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "content_generator: %s\n", e.what());
        return 1;
    }
    return 0;
}
