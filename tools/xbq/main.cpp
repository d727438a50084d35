// xbq: creates, lists, extracts and verifies resource packs.
#include "pack/PackFormat.h"
#include "pack/Unpacker.h"
#include "tools/common/ToolFiles.h"
#include "tools/xbq/PackWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace tools {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

const char* const kUsage = "usage: xbq create [--store] [--block 1..9] [--] OUT.XBQ FILE...\n"
                           "       xbq list [--] PACK\n"
                           "       xbq extract [--] PACK DIR\n"
                           "       xbq verify [--] PACK\n";

int usage()
{
    std::fputs(kUsage, stderr);
    return kExitUsage;
}

void fail(const std::string& subject, const std::string& reason)
{
    std::fprintf(stderr, "xbq: %s: %s\n", subject.c_str(), reason.c_str());
}

template <typename... Values>
std::string formatLine(const char* format, Values... values)
{
    const int length = std::snprintf(nullptr, 0, format, values...);
    std::string line(std::size_t(std::max(length, 0)), '\0');
    std::snprintf(line.data(), line.size() + 1, format, values...);
    return line;
}

// Writes the command's report to standard output; false (reported) when it
// does not arrive.
bool printed(const std::string& text)
{
    std::string reason;
    if (tools::writeStandardOutput(text, reason)) return true;
    std::fprintf(stderr, "xbq: %s\n", reason.c_str());
    return false;
}

bool readFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::string reason;
    if (tools::readWholeFile(path, bytes, reason)) return true;
    fail(path, reason);
    return false;
}

// Writes the file; a failure is reported under `shownName` (the name the
// user gave, not a temporary one).
bool writeFile(const fs::path& path, std::span<const std::uint8_t> bytes, const std::string& shownName)
{
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) {
        fail(shownName, std::string("cannot write: ") + (errno != 0 ? std::strerror(errno) : "write error"));
        return false;
    }
    return true;
}

// Unpacks one entry into a file written beside `path` and renamed over it
// once every check has passed, so a damaged entry leaves no file (or the old
// one) under its name. False after saying why.
bool extractEntry(std::span<const std::uint8_t> image, const pack::PackDirectory& directory,
                  const pack::PackRecord& record, const fs::path& path, const std::string& pack,
                  const std::string& name);

int unknownOption(const std::string& argument)
{
    fail(argument, "unknown option (put -- before a file name that begins with -)");
    return usage();
}

bool looksLikeOption(const std::string& argument) { return argument.size() > 1 && argument[0] == '-'; }

// The operands of list, extract and verify: an optional "--" first, then
// plain names. False (usage reported) for an option or a wrong count.
bool takeOperands(std::vector<std::string> args, std::size_t count, std::vector<std::string>& operands)
{
    if (!args.empty() && args.front() == "--") {
        args.erase(args.begin());
    } else {
        for (const std::string& argument : args) {
            if (looksLikeOption(argument)) {
                unknownOption(argument);
                return false;
            }
        }
    }
    if (args.size() != count) {
        usage();
        return false;
    }
    operands = std::move(args);
    return true;
}

// Why an image does not open as a pack, for the user.
std::string headerProblem(std::span<const std::uint8_t> image)
{
    if (image.size() < pack::kPackHeaderSize) return "too short for a pack header";
    if (image[0] != 'X' || image[1] != 'B' || image[2] != 'Q') return "not a pack (no XBQ signature)";
    if (image[3] != pack::kPackVersion) return "unsupported pack version " + std::to_string(image[3]);
    if (image[4] != 0) return "unsupported pack flags";
    return "directory is empty or runs past the end of the file";
}

// The stored name up to its zero, with unprintable bytes escaped.
std::string displayName(std::span<const std::uint8_t> stored)
{
    std::string name;
    for (std::uint8_t c : stored) {
        if (c == 0) break;
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            name += escaped;
        } else {
            name += static_cast<char>(c);
        }
    }
    return name;
}

// A name that is safe to use as a file name inside the extraction folder.
bool isPlainFileName(std::span<const std::uint8_t> stored)
{
    std::string name;
    for (std::uint8_t c : stored) {
        if (c == 0) break;
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\') return false;
        name += static_cast<char>(c);
    }
    return !name.empty() && name != "." && name != "..";
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    return text;
}

std::string describeDecodeResult(int result)
{
    switch (result) {
    case pack::DecodeDataError: return "data error";
    case pack::DecodeBadStart: return "bad stream start";
    case pack::DecodeUnexpectedEnd: return "stream ends early";
    case pack::DecodeMemoryError: return "out of memory";
    default: return "decoder code " + std::to_string(result);
    }
}

std::string entryProblem(pack::EntryError error, int unpackResult)
{
    std::string text = pack::describeEntryError(error);
    if (error == pack::EntryError::UnpackFailed) text += " (" + describeDecodeResult(unpackResult) + ")";
    return text;
}

// Loads a pack file and opens its directory, reporting problems.
bool openPack(const std::string& path, std::vector<std::uint8_t>& image, pack::PackDirectory& directory)
{
    if (!readFile(path, image)) return false;
    if (image.size() > UINT32_MAX) {
        fail(path, "larger than 4 GiB");
        return false;
    }
    if (!directory.open(image)) {
        fail(path, headerProblem(image));
        return false;
    }
    return true;
}

bool reportDamagedDirectory(const std::string& path, const pack::PackDirectory& directory, std::size_t records)
{
    if (!directory.damaged()) return false;
    fail(path, "directory is damaged after " + std::to_string(records) + " record(s)");
    return true;
}

int createPack(const std::vector<std::string>& args)
{
    tools::PackOptions options;
    std::vector<std::string> paths;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (optionsEnded || !looksLikeOption(args[i])) {
            paths.push_back(args[i]);
        } else if (args[i] == "--") {
            optionsEnded = true;
        } else if (args[i] == "--store") {
            options.store = true;
        } else if (args[i] == "--block") {
            if (i + 1 >= args.size() || args[i + 1].size() != 1 || args[i + 1][0] < '1' || args[i + 1][0] > '9') {
                fail("--block", "needs a block size from 1 to 9");
                return usage();
            }
            options.blockDigit = args[++i][0] - '0';
        } else {
            return unknownOption(args[i]);
        }
    }
    if (paths.size() < 2) return usage();
    const std::string output = paths.front();

    std::vector<std::vector<std::uint8_t>> contents(paths.size() - 1);
    std::vector<tools::PackInput> files;
    for (std::size_t i = 1; i < paths.size(); ++i) {
        if (!readFile(paths[i], contents[i - 1])) return kExitFailure;
        files.push_back({fs::path(paths[i]).filename().string(), contents[i - 1]});
    }
    std::vector<std::uint8_t> archive;
    std::string error;
    if (!tools::buildPack(files, options, archive, error)) {
        fail(output, error);
        return kExitFailure;
    }
    // Written beside the output and renamed over it, so a failed write
    // leaves no half pack under the output's name.
    const fs::path temporary = output + ".part";
    std::error_code code;
    if (!writeFile(temporary, archive, output)) {
        fs::remove(temporary, code);
        return kExitFailure;
    }
    fs::rename(temporary, output, code);
    if (code) {
        fail(output, "cannot write: " + code.message());
        fs::remove(temporary, code);
        return kExitFailure;
    }
    return 0;
}

int listPack(const std::string& path)
{
    std::vector<std::uint8_t> image;
    pack::PackDirectory directory;
    if (!openPack(path, image, directory)) return kExitFailure;
    std::string text = formatLine("%-32s %-10s %12s %12s %10s\n", "name", "method", "stored", "size", "checksum");
    pack::PackRecord record;
    std::size_t count = 0;
    while (directory.next(record)) {
        ++count;
        text +=
            formatLine("%-32s %-10s %12u %12u   %08x\n", displayName(record.name).c_str(),
                       record.method == 0 ? "stored" : "compressed", record.storedSize, record.size, record.checksum);
    }
    if (!printed(text)) return kExitFailure;
    return reportDamagedDirectory(path, directory, count) ? kExitFailure : 0;
}

int extractPack(const std::string& path, const std::string& folder)
{
    std::vector<std::uint8_t> image;
    pack::PackDirectory directory;
    if (!openPack(path, image, directory)) return kExitFailure;
    std::error_code code;
    fs::create_directories(folder, code);
    if (code) {
        fail(folder, "cannot create folder: " + code.message());
        return kExitFailure;
    }
    bool ok = true;
    std::vector<std::string> written;
    pack::PackRecord record;
    std::size_t count = 0;
    while (directory.next(record)) {
        ++count;
        const std::string name = displayName(record.name);
        if (!isPlainFileName(record.name)) {
            fail(path, "entry \"" + name + "\" is not a plain file name; not extracted");
            ok = false;
            continue;
        }
        if (std::find(written.begin(), written.end(), lowerAscii(name)) != written.end()) {
            fail(path, "entry \"" + name + "\" repeats an earlier name; the first one was extracted");
            continue;
        }
        if (!extractEntry(image, directory, record, fs::path(folder) / name, path, name)) {
            ok = false;
            continue;
        }
        written.push_back(lowerAscii(name));
    }
    if (reportDamagedDirectory(path, directory, count)) ok = false;
    return ok ? 0 : kExitFailure;
}

bool extractEntry(std::span<const std::uint8_t> image, const pack::PackDirectory& directory,
                  const pack::PackRecord& record, const fs::path& path, const std::string& pack,
                  const std::string& name)
{
    const fs::path temporary = path.string() + ".part";
    std::FILE* out = std::fopen(temporary.string().c_str(), "wb");
    if (!out) {
        fail(path.string(), std::string("cannot write: ") + std::strerror(errno));
        return false;
    }
    // The pieces are large: written straight to the file, not through a buffer.
    std::setvbuf(out, nullptr, _IONBF, 0);
    int writeError = 0;
    const auto write = [out, &writeError](std::span<const std::uint8_t> piece) {
        if (std::fwrite(piece.data(), 1, piece.size(), out) == piece.size()) return true;
        writeError = errno;
        return false;
    };
    int unpackResult = 0;
    const pack::EntryError error = pack::streamEntryBytes(image, directory.dataStart(), record, write, &unpackResult);
    if (std::fclose(out) != 0 && writeError == 0) writeError = errno != 0 ? errno : EIO;
    std::error_code code;
    if (error != pack::EntryError::None && error != pack::EntryError::NotTaken)
        fail(pack, name + ": " + entryProblem(error, unpackResult));
    else if (writeError != 0)
        fail(path.string(), std::string("cannot write: ") + std::strerror(writeError));
    else if (fs::rename(temporary, path, code); code)
        fail(path.string(), "cannot write: " + code.message());
    else
        return true;
    fs::remove(temporary, code);
    return false;
}

int verifyPack(const std::string& path)
{
    std::vector<std::uint8_t> image;
    pack::PackDirectory directory;
    if (!openPack(path, image, directory)) return kExitFailure;
    std::size_t count = 0;
    std::size_t damaged = 0;
    std::string text;
    pack::PackRecord record;
    std::vector<std::uint8_t> bytes;
    while (directory.next(record)) {
        ++count;
        int unpackResult = 0;
        const pack::EntryError error = pack::loadEntryBytes(image, directory.dataStart(), record, bytes, &unpackResult);
        if (error == pack::EntryError::None) continue;
        ++damaged;
        text += displayName(record.name) + ": " + entryProblem(error, unpackResult) + "\n";
    }
    if (damaged == 0 && !directory.damaged()) text += path + ": " + std::to_string(count) + " entries ok\n";
    if (!printed(text)) return kExitFailure;
    if (reportDamagedDirectory(path, directory, count)) return kExitFailure;
    if (damaged != 0) {
        fail(path, std::to_string(damaged) + " of " + std::to_string(count) + " entries damaged");
        return kExitFailure;
    }
    return 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv)
{
    if (argc < 2) return tools::usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "create") return tools::createPack(args);
    std::vector<std::string> operands;
    if (command == "list")
        return tools::takeOperands(args, 1, operands) ? tools::listPack(operands[0]) : tools::kExitUsage;
    if (command == "extract")
        return tools::takeOperands(args, 2, operands) ? tools::extractPack(operands[0], operands[1])
                                                      : tools::kExitUsage;
    if (command == "verify")
        return tools::takeOperands(args, 1, operands) ? tools::verifyPack(operands[0]) : tools::kExitUsage;
    return tools::usage();
}
