#include "tools/common/ToolFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

namespace tools {

namespace {

// Read as it is: no line-end translation on Windows, not inherited by
// programs started meanwhile elsewhere.
#ifdef _WIN32
constexpr int kReadFlags = O_RDONLY | O_BINARY;
#else
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC;
#endif

std::string systemReason(const char* what, int code) { return std::string(what) + ": " + std::strerror(code); }

// Why a path that is not a regular file cannot be read.
std::string notRegularReason(const struct stat& info)
{
    return S_ISDIR(info.st_mode) ? "not a regular file (a folder)" : "not a regular file";
}

// Owns one descriptor and closes it on every return path. Copying is deleted because two owners
// would close the same number twice.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::uint64_t maxBytes)
{
    bytes.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = errno == ENOENT ? "no such file" : systemReason("cannot open", errno);
        return false;
    }
    // Checked before opening: opening a FIFO for reading would wait for a writer.
    if (!S_ISREG(info.st_mode)) {
        error = notRegularReason(info);
        return false;
    }
    const FileDescriptor file(::open(path.c_str(), kReadFlags));
    if (file.get() < 0) {
        error = systemReason("cannot open", errno);
        return false;
    }
    // Checked again on what was opened, in case the path changed in between.
    if (::fstat(file.get(), &info) != 0) {
        error = systemReason("cannot open", errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = notRegularReason(info);
        return false;
    }
    if (std::uint64_t(info.st_size) > maxBytes) {
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    try {
        bytes.resize(std::size_t(info.st_size));
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read it";
        return false;
    }
    // The size taken above bounds the read, even if the file grows meanwhile.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t got = ::read(file.get(), bytes.data() + done, bytes.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = systemReason("read error", errno);
            bytes.clear();
            return false;
        }
        if (got == 0) break;
        done += std::size_t(got);
    }
    bytes.resize(done);
    return true;
}

bool readFileEntry(const std::string& path, const std::string& name, pack::PackEntry& entry, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes, error)) return false;
    try {
        entry = pack::PackEntry::holding(name, std::move(bytes));
    } catch (const std::bad_alloc&) {
        error = "not enough memory to read it";
        return false;
    }
    return true;
}

std::FILE* binaryStandardOutput()
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    return stdout;
}

bool writeStandardOutput(std::string_view text, std::string& error)
{
    // Cleared so that an old error is not reported as the cause of this one.
    errno = 0;
    // Short text only reaches the stdio buffer in fwrite, so a full disk often shows first in the
    // flush.
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
    // The stream's error flag also remembers earlier failed writes, for which errno may still be 0
    // here.
    if (written && !std::ferror(stdout)) return true;
    error = errno != 0 ? systemReason("standard output", errno) : "standard output: write error";
    return false;
}

}  // namespace tools
