// Reading a whole input file for the command-line tools (xbq, playtrack),
// with the reason in words when it cannot be read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// False with `reason` ("no such file", "not a regular file", "cannot open:
// ...", "read error") when the file cannot be read whole.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason);
