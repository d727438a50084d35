// Input and output helpers shared by the command-line tools (xbq, mp3dec,
// lwinfo, lwview, playtrack): reading a whole regular file with a size bound,
// the same file as a pack entry, and checking standard output at the end.
#pragma once

#include "pack/PackEntry.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

// Largest file a tool reads whole: a pack entry's 32-bit size with its padding.
constexpr std::uint64_t kMaxToolFileBytes = 0xFFFFFFFFull - pack::PackEntry::kZeroPadding;

// Reads a regular file whole. False with `error` ("no such file", "not a
// regular file (a folder)", "cannot open: ...", "larger than ... bytes",
// "read error: ...") when it cannot; devices and folders are refused before
// anything is read.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::uint64_t maxBytes = kMaxToolFileBytes);

// Reads a regular file as the pack would hand it over: its bytes followed by
// the zero padding every entry has, named `name`.
bool readFileEntry(const std::string& path, const std::string& name, pack::PackEntry& entry, std::string& error);

// Standard output for bytes rather than text: on Windows it is switched out
// of text mode, which would turn every 0x0A byte into 0x0D 0x0A.
std::FILE* binaryStandardOutput();

// Writes `text` to standard output and flushes it. False with the system's
// error (a full disk, a closed pipe) when it does not all arrive.
bool writeStandardOutput(std::string_view text, std::string& error);

}  // namespace tools
