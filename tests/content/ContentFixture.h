// The content set as the build generated it, read once per test program from
// the build's content folder, with helpers to find entries by name.
#pragma once

#include "content/ContentSet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline formats::Bytes readContentFile(const std::string& name)
{
    std::ifstream in(std::filesystem::path(SORVANEL_CONTENT_DIR) / name, std::ios::binary);
    return formats::Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> entriesEndingWith(const std::string& suffix)
{
    std::vector<std::string> names;
    for (const char* name : content::Manifest) {
        const std::string n = name;
        if (n.size() >= suffix.size() && n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(n);
    }
    return names;
}

inline bool inManifest(const std::string& name)
{
    for (const char* entry : content::Manifest)
        if (name == entry) return true;
    return false;
}
