#include "ToolFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason)
{
    namespace fs = std::filesystem;
    std::error_code code;
    if (!fs::is_regular_file(path, code)) {
        reason = fs::exists(path, code) ? "not a regular file" : "no such file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = std::string("cannot open: ") + std::strerror(errno);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        reason = "read error";
        return false;
    }
    return true;
}
