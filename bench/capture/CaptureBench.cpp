// Capture speed: frames of the show's parts drawn offscreen on Mesa at 60
// frames per second of show time and encoded by ffmpeg with the capture's
// own settings, at 640 x 480, 1280 x 720 and 1920 x 1080.
//   capture_bench [FRAMES_PER_PART] [--gl es|compat|both] [--size WxH] [--part NAME]
// (default 60 frames, one second of each part, through the GL the program
// would choose; --size and --part measure one size or one part alone, as a
// profiler wants). For each size it runs the same frames three times:
//   render   - drawn and read back, nothing encoded;
//   serial   - each frame handed to the encoder before the next is drawn;
//   overlap  - frames queued for the encoder while the next is drawn (the
//              program's capture mode).
// and reports the speed as a multiple of real time, and the processor time
// of rendering (this process) and of encoding (ffmpeg) in the overlapped
// run. Last, it estimates the whole show at 1080p from the parts' speeds.
// With --gl both it instead renders each part through the driver's
// fixed-function GL and through ours on OpenGL ES 3, side by side at
// 640 x 480 and 1920 x 1080, nothing encoded, and prints the ratio of their
// processor time per frame (above 1: ours is faster).
#include "demo/DemoManifest.h"
#include "demo/internal/CaveScenePart.h"
#include "demo/internal/EndScroller.h"
#include "demo/internal/StoryIntroPart.h"
#include "demo/internal/TitlePart.h"
#include "engine/Offscreen.h"
#include "gl/Gl.h"
#include "pack/ResourcePack.h"
#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/VideoCapture.h"
#include "scene/Scene.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kFps = 60;
constexpr double kUnitsPerFrame = 1000.0 / 33.0 / kFps;  // frame clock units per captured frame

enum class Mode { Render, Serial, Overlap };

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{640, 480}, {1280, 720}, {1920, 1080}};

// The parts the show is made of, with their length in the show (seconds).
struct Part {
    const char* name;
    double showSeconds;
};
constexpr Part kParts[] = {{"story intro", 27}, {"title", 54}, {"cave", 59}, {"closing", 30}, {"scroller", 90}};

// What one run measures: every size and part unless narrowed on the command line.
struct Selection {
    std::vector<Size> sizes;
    std::string part;  // empty: every part

    bool includes(const Part& candidate) const { return part.empty() || part == candidate.name; }
};

double processorSeconds(int who)
{
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

struct Timing {
    double wall = 0;       // seconds
    double renderCpu = 0;  // this process
    double encodeCpu = 0;  // ffmpeg
};

// One engine at a size, drawing `frames` frames of a part into a sink.
class Run {
public:
    Run(Size size, Mode mode, const std::filesystem::path& video, engine::GlChoice gl)
        : capture_(mode == Mode::Serial ? 0 : 2)
    {
        platform::HeadlessOptions options;
        options.captureFps = kFps;
        options.frameSink = [this](const platform::PresentedFrame& frame) {
            const std::uint8_t* rgba = frame.pixels();  // read back in every mode, as a capture does
            if (capturing_) capture_.writeFrame(rgba, frame.width(), frame.height());
            if (--left_ <= 0) status_ = engine::EscapePressed;
        };
        std::string error;
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
        settings.width = size.width;
        settings.height = size.height;
        settings.gl = gl;
        if (!engine::openOffscreen(engine_, settings, options) ||
            !pack_.open(pack::PackFile, SORVANEL_DATA_PACK, demo::kPackManifest.data(),
                        std::uint32_t(demo::kPackManifest.size()))) {
            std::fprintf(stderr, "capture_bench: cannot set up %dx%d\n", size.width, size.height);
            std::exit(1);
        }
        const engine::ViewportBand& band = engine_.band();
        gl::Viewport(band.x, band.y, band.width, band.height);
        capturing_ = mode != Mode::Render;
        if (capturing_ && !capture_.open(video.string(), size.width, size.height, kFps, error)) {
            std::fprintf(stderr, "capture_bench: %s\n", error.c_str());
            std::exit(1);
        }
    }
    ~Run()
    {
        pack_.close();
        engine_.releaseContext();
    }

    // Loads the part, draws it for `frames` frames and finishes the video;
    // the time runs from the first frame to ffmpeg having written the file.
    Timing play(const Part& part, int frames)
    {
        left_ = frames;
        status_ = 0;
        const std::string name = part.name;
        if (name == "story intro")
            playIntro();
        else if (name == "title")
            playTitle();
        else if (name == "cave")
            playCave();
        else if (name == "closing")
            playClosing();
        else
            playScroller();
        if (capturing_ && !capture_.close()) std::fprintf(stderr, "capture_bench: the encoder failed\n");
        Timing timing;
        timing.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        timing.renderCpu = processorSeconds(RUSAGE_SELF) - renderBefore_;
        timing.encodeCpu = processorSeconds(RUSAGE_CHILDREN) - encodeBefore_;
        return timing;
    }

private:
    void startClock()
    {
        renderBefore_ = processorSeconds(RUSAGE_SELF);
        encodeBefore_ = processorSeconds(RUSAGE_CHILDREN);
        start_ = std::chrono::steady_clock::now();
    }

    // The part's frames, after it has loaded.
    void loop(double startTime, const std::function<void(float)>& draw)
    {
        startClock();
        for (double t = startTime; status_.load() == 0; t += kUnitsPerFrame) {
            engine_.clear(engine::ClearMode::ColorAndDepth);
            draw(float(t));
            engine_.present();
        }
    }

    void playIntro()
    {
        demo::StoryIntroPart intro;
        intro.load(pack_, engine_);
        loop(280.0, [&](float t) { intro.draw(t); });
        intro.player().release();
        intro.releaseFont();
    }

    void playTitle()
    {
        demo::TitlePart title(engine_);
        if (!title.load(pack_)) std::exit(1);
        title.start();
        loop(300.0, [&](float t) { title.draw(t); });
        title.teardown();
    }

    void playCave()
    {
        demo::CaveScenePart cave;
        cave.load(pack_, engine_);
        loop(300.0, [&](float t) { cave.draw(t); });
        cave.destroy();
    }

    void playClosing()
    {
        scene::Scene closing(&engine_);
        if (!closing.load(pack_, "Sorvanel_Rocker.lws") || !closing.bindImages(pack_)) std::exit(1);
        loop(closing.previewLastFrame * 0.5, [&](float t) { demo::drawClosingFrame(closing, t); });
        closing.release();
    }

    void playScroller()
    {
        demo::EndScroller scroller;
        startClock();
        scroller.run(engine_, status_,
                     std::span<const char* const>(demo::kScrollerText.begin() + 17, demo::kScrollerText.end()));
        scroller.releaseFont();
    }

    engine::Engine engine_;
    pack::ResourcePack pack_{&engine_};
    platform::VideoCapture capture_;
    engine::StatusFlags status_{0};
    int left_ = 0;
    bool capturing_ = false;
    std::chrono::steady_clock::time_point start_;
    double renderBefore_ = 0;
    double encodeBefore_ = 0;
};

// Render-only cost of each part through both GLs, side by side: processor
// milliseconds per frame (all of this process's threads, so a busy machine
// moves it less than the wall time) and the speed as a multiple of real time.
void compareGl(int frames, const Selection& selection, const std::filesystem::path& video)
{
    std::printf("%d frames of each part, rendered and read back\n\n", frames);
    std::printf("%-10s %-12s %22s %22s %12s\n", "size", "part", "driver's: CPU ms, speed", "ours (ES): CPU ms, speed",
                "CPU ratio");
    for (const Size size : selection.sizes) {
        for (const Part& part : kParts) {
            if (!selection.includes(part)) continue;
            Timing timing[2];
            const engine::GlChoice choices[] = {engine::GlChoice::Driver, engine::GlChoice::Ours};
            for (int i = 0; i < 2; ++i) {
                Run run(size, Mode::Render, video, choices[i]);
                timing[i] = run.play(part, frames);
            }
            const auto perFrame = [frames](const Timing& t) { return t.renderCpu * 1000.0 / frames; };
            const auto speed = [frames](const Timing& t) { return double(frames) / kFps / t.wall; };
            std::printf("%4dx%-5d %-12s %12.1f %8.2fx %13.1f %8.2fx %12.2f\n", size.width, size.height, part.name,
                        perFrame(timing[0]), speed(timing[0]), perFrame(timing[1]), speed(timing[1]),
                        perFrame(timing[0]) / perFrame(timing[1]));
            std::fflush(stdout);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    int frames = kFps;
    engine::GlChoice gl = engine::GlChoice::DriverOrOurs;
    bool both = false;
    Selection selection;
    const auto usage = [] {
        std::fprintf(stderr, "usage: capture_bench [FRAMES_PER_PART] [--gl es|compat|both] [--size WxH] [--part NAME]\n"
                             "  NAME: story intro, title, cave, closing or scroller\n");
        return 2;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--gl" && i + 1 < argc) {
            both = std::string(argv[++i]) == "both";
            if (!both && !engine::glChoiceFromName(argv[i], gl)) return usage();
        } else if (argument == "--size" && i + 1 < argc) {
            Size size{};
            if (std::sscanf(argv[++i], "%dx%d", &size.width, &size.height) != 2 || size.width < 1 || size.height < 1)
                return usage();
            selection.sizes.push_back(size);
        } else if (argument == "--part" && i + 1 < argc) {
            selection.part = argv[++i];
            if (std::none_of(std::begin(kParts), std::end(kParts),
                             [&](const Part& part) { return selection.part == part.name; }))
                return usage();
        } else {
            frames = std::max(1, std::atoi(argv[i]));
        }
    }
    const std::filesystem::path video = std::filesystem::temp_directory_path() / "capture_bench.mp4";
    std::string error;
    platform::installAudioDevice(platform::HeadlessAudioDevice::create({}, error));
    if (selection.sizes.empty()) {
        if (both)
            selection.sizes = {kSizes[0], kSizes[2]};
        else
            selection.sizes.assign(std::begin(kSizes), std::end(kSizes));
    }
    if (both) {
        compareGl(frames, selection, video);
        platform::installAudioDevice(nullptr);
        return 0;
    }
    std::printf("%d frames of each part at %d fps; speed in multiples of real time\n\n", frames, kFps);
    std::printf("%-10s %-12s %8s %8s %8s   %s\n", "size", "part", "render", "serial", "overlap",
                "overlap run: render / encode CPU s");
    for (const Size size : selection.sizes) {
        double showSeconds = 0, captureSeconds = 0;
        for (const Part& part : kParts) {
            if (!selection.includes(part)) continue;
            Timing timings[3];
            for (const Mode mode : {Mode::Render, Mode::Serial, Mode::Overlap}) {
                Run run(size, mode, video, gl);
                timings[int(mode)] = run.play(part, frames);
            }
            const double shown = double(frames) / kFps;
            const Timing& overlap = timings[int(Mode::Overlap)];
            std::printf("%4dx%-5d %-12s %7.2fx %7.2fx %7.2fx   %6.2f / %6.2f\n", size.width, size.height, part.name,
                        shown / timings[0].wall, shown / timings[1].wall, shown / overlap.wall, overlap.renderCpu,
                        overlap.encodeCpu);
            std::fflush(stdout);
            showSeconds += part.showSeconds;
            captureSeconds += part.showSeconds * overlap.wall / shown;
        }
        std::printf("%4dx%-5d whole show (%.0f s): about %.0f minutes to capture (%.2fx real time)\n\n", size.width,
                    size.height, showSeconds, captureSeconds / 60.0, showSeconds / captureSeconds);
    }
    platform::installAudioDevice(nullptr);
    std::filesystem::remove(video);
    return 0;
}
