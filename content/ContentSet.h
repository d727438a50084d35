// The demo's content set: the 28 pack entries in manifest order, each
// generated from code and fixed seeds. Called by the generator program and
// the content tests.
#pragma once

#include "demo/DemoManifest.h"
#include "formats/Bytes.h"

#include <array>
#include <string>
#include <vector>

namespace content {

struct ContentFile {
    std::string name;
    formats::Bytes data;
};

// The demo's own list of the entries its pack must hold.
inline constexpr const auto& Manifest = demo::kPackManifest;

// All entries, in manifest order.
std::vector<ContentFile> generateContent();

}  // namespace content
