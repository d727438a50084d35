#include "platform/headless/VideoCapture.h"

#include <filesystem>
#include <vector>

namespace platform {

namespace {

// The output path is one argument of an exec'd program, never shell text;
// a path starting with '-' is made relative so ffmpeg cannot read it as an option.
std::string asArgument(const std::string& path) { return !path.empty() && path[0] == '-' ? "./" + path : path; }

std::string extensionOf(const std::string& path) { return std::filesystem::path(path).extension().string(); }

// The containers the archive settings below are chosen for.
bool isArchiveContainer(const std::string& extension)
{
    return extension == ".mp4" || extension == ".mkv" || extension == ".mov" || extension == ".m4v";
}

// The output options of the video: H.264 for containers that carry it, made
// to be kept and uploaded rather than streamed - x264 at constant quality 16
// (fine detail and smooth fog gradients without visible blocking, at a size
// an upload takes) with the medium preset (the slower ones mostly buy a few
// per cent of file size for much more encoding time), 4:2:0 so every player
// and video site takes it, colour converted and tagged as BT.709, as players
// assume for HD.
// Other containers get ffmpeg's defaults for them.
std::vector<std::string> videoOptions(const std::string& path)
{
    if (!isArchiveContainer(extensionOf(path))) return {"-pix_fmt", "yuv420p"};
    return {"-vf",
            "scale=out_color_matrix=bt709:out_range=tv",
            "-c:v",
            "libx264",
            "-preset",
            "medium",
            "-crf",
            "16",
            "-pix_fmt",
            "yuv420p",
            "-colorspace",
            "bt709",
            "-color_primaries",
            "bt709",
            "-color_trc",
            "bt709"};
}

}  // namespace

VideoCapture::~VideoCapture() { close(); }

bool VideoCapture::open(const std::string& path, int width, int height, int fps, std::string& error,
                        const std::string& soundTrack)
{
    path_ = path;
    soundTrack_ = soundTrack;
    // The temporary video keeps the output's extension, so ffmpeg picks the
    // codec that container wants and the mux only copies it.
    videoPath_ = soundTrack.empty() ? path : path + ".video" + extensionOf(path);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = std::to_string(fps);
    std::vector<std::string> args = {"ffmpeg", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt",
                                     "rgba",   "-s",        size,    "-r", rate, "-i",       "-"};
    for (std::string& option : videoOptions(videoPath_)) args.push_back(std::move(option));
    args.push_back(asArgument(videoPath_));
    int input = -1;
    if (!encoder_.start(std::move(args), &input, error)) return false;
    pipe_ = std::make_unique<FramePipe>(input, queuedFrames_);
    return true;
}

void VideoCapture::writeFrame(const std::uint8_t* rgba, int width, int height)
{
    if (!pipe_ || failed_) return;
    if (!pipe_->push(rgba, static_cast<size_t>(width) * static_cast<size_t>(height) * 4)) failed_ = true;
}

bool VideoCapture::close()
{
    if (pipe_ && !pipe_->finish()) failed_ = true;
    pipe_.reset();
    if (!encoder_.running()) return !failed_;
    const bool videoWritten = encoder_.succeeded();
    bool ok = !failed_ && videoWritten;
    if (!soundTrack_.empty()) {
        ok = ok && muxSoundTrack();
        std::error_code ignored;
        std::filesystem::remove(videoPath_, ignored);
        std::filesystem::remove(soundTrack_, ignored);
        soundTrack_.clear();
    }
    return ok;
}

// Copies the video stream and encodes the sound track into the output file:
// AAC at 320 kbit/s where the container carries it (transparent, and what
// video sites take), else the container's default audio codec. An MP4 gets
// its index at the front, so it plays while it is still downloading.
bool VideoCapture::muxSoundTrack()
{
    std::vector<std::string> args = {"ffmpeg",
                                     "-nostdin",
                                     "-loglevel",
                                     "error",
                                     "-y",
                                     "-i",
                                     asArgument(videoPath_),
                                     "-i",
                                     asArgument(soundTrack_),
                                     "-map",
                                     "0:v",
                                     "-map",
                                     "1:a",
                                     "-c:v",
                                     "copy",
                                     "-fflags",
                                     "+bitexact"};
    const std::string extension = extensionOf(path_);
    if (isArchiveContainer(extension)) args.insert(args.end(), {"-c:a", "aac", "-b:a", "320k"});
    if (extension == ".mp4" || extension == ".mov" || extension == ".m4v")
        args.insert(args.end(), {"-movflags", "+faststart"});
    args.push_back(asArgument(path_));
    std::string error;
    EncoderProcess mux;
    return mux.start(std::move(args), nullptr, error) && mux.succeeded();
}

}  // namespace platform
