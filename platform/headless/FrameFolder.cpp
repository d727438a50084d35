#include "platform/headless/FrameFolder.h"

#include "formats/Png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

// A picture this capture writes: six digits (more past 999999) and .png.
bool isNumberedPicture(const fs::path& path)
{
    const std::string name = path.filename().string();
    if (name.size() != 10 || name.compare(6, 4, ".png") != 0) return false;
    return name.find_first_not_of("0123456789") == 6;
}

std::string pictureName(long long index)
{
    char name[32];
    std::snprintf(name, sizeof name, "%06lld.png", index);
    return name;
}

}  // namespace

bool FrameFolder::namesFolder(const std::string& path)
{
    if (path.empty()) return false;
    const char last = path.back();
#ifdef _WIN32
    if (last == '\\') return true;
#endif
    std::error_code ignored;
    return last == '/' || fs::is_directory(path, ignored);
}

FrameFolder::~FrameFolder() { close(); }

bool FrameFolder::open(const std::string& folder, int width, int height, std::string& error)
{
    std::error_code failure;
    fs::create_directories(folder, failure);
    if (failure || !fs::is_directory(folder)) {
        error = "cannot make the folder: " + (failure ? failure.message() : std::string("not a folder"));
        return false;
    }
    // Frames of a longer capture made here before would follow this one's.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failure))
        if (entry.is_regular_file() && isNumberedPicture(entry.path())) fs::remove(entry.path(), failure);
    folder_ = folder;
    width_ = width;
    height_ = height;
    written_ = 0;
    bytes_ = 0;
    error_.clear();
    pipe_ = std::make_unique<FramePipe>([this](const std::uint8_t* bytes, std::size_t) { return writePicture(bytes); },
                                        queuedFrames_);
    return true;
}

void FrameFolder::writeFrame(const std::uint8_t* rgba, int width, int height)
{
    if (!pipe_ || width != width_ || height != height_) return;
    pipe_->push(rgba, std::size_t(width) * std::size_t(height) * 4);
}

bool FrameFolder::close()
{
    if (!pipe_) return error_.empty();
    pipe_->finish();
    pipe_.reset();
    return error_.empty();
}

std::string FrameFolder::soundPath() const { return (fs::path(folder_) / "sound.wav").string(); }

// On the pipe's thread, one frame at a time.
bool FrameFolder::writePicture(const std::uint8_t* rgba)
{
    const std::string path = (fs::path(folder_) / pictureName(written_)).string();
    const formats::Bytes png = formats::encodePngRgb(rgba, width_, height_);
    if (png.empty()) {
        error_ = path + ": cannot encode the picture";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error_ = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
    const int writeErrno = errno;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error_ = path + ": " + std::strerror(written ? errno : writeErrno);
        return false;
    }
    ++written_;
    bytes_ += png.size();
    return true;
}

}  // namespace platform
