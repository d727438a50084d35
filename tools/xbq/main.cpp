// xbq: creates, lists, extracts and verifies resource packs.
#include "args/Args.h"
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

struct Arguments {
    tools::PackOptions pack;
    bool packOptionsGiven = false;  // they go with create only
};

constexpr args::Option<Arguments> kOptions[] = {
    {"--store", "", "create: keep every entry as it is instead of compressing it",
     [](Arguments& a, std::string_view) {
         a.pack.store = true;
         a.packOptionsGiven = true;
         return true;
     }},
    {"--block", "1..9", "create: compression block size, 1 to 9 hundred thousand bytes (default 9)",
     [](Arguments& a, std::string_view v) {
         if (v.size() != 1 || v[0] < '1' || v[0] > '9') return false;
         a.pack.blockDigit = v[0] - '0';
         a.packOptionsGiven = true;
         return true;
     }},
};
constexpr std::string_view kForms[] = {"create [--store] [--block 1..9] [--] OUT.XBQ FILE...", "list [--] PACK",
                                       "extract [--] PACK DIR", "verify [--] PACK"};
constexpr args::Program<Arguments> kProgram{"xbq", kForms, kOptions, {"file", 0, args::kAny}};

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

int createPack(const tools::PackOptions& options, const std::vector<std::string>& paths)
{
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
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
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

// The command and its files: false (usage reported) for a wrong count.
bool takeFiles(const std::vector<std::string>& operands, std::size_t least, std::size_t most)
{
    const std::size_t files = operands.size() - 1;
    if (files >= least && files <= most) return true;
    args::usageError(kProgram, "wrong number of files for " + operands.front());
    return false;
}

// Runs the command the first operand names on the files after it.
int runCommand(const Arguments& arguments, const std::vector<std::string>& operands)
{
    if (operands.empty()) return args::usageError(tools::kProgram, "no command given");
    const std::string& command = operands.front();
    if (arguments.packOptionsGiven && command != "create")
        return args::usageError(tools::kProgram, "--store and --block go with create only");
    const std::vector<std::string> files(operands.begin() + 1, operands.end());
    if (command == "create")
        return tools::takeFiles(operands, 2, args::kAny) ? tools::createPack(arguments.pack, files) : args::kUsageError;
    if (command == "list") return tools::takeFiles(operands, 1, 1) ? tools::listPack(files[0]) : args::kUsageError;
    if (command == "extract")
        return tools::takeFiles(operands, 2, 2) ? tools::extractPack(files[0], files[1]) : args::kUsageError;
    if (command == "verify") return tools::takeFiles(operands, 1, 1) ? tools::verifyPack(files[0]) : args::kUsageError;
    return args::usageError(tools::kProgram, "unknown command " + command);
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv) { return args::run(tools::kProgram, argc, argv, tools::runCommand); }
