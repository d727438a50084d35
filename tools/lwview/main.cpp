// lwview: renders LightWave scenes headless (640 x 480 unless --size says
// otherwise) with the demo's own engine, scene reader and renderer, and
// writes PNGs (top row first).
//   lwview SCENE.lws --data PACK|DIR --frame N --out FRAME.png
//     one frame of one scene;
//   lwview SCENE.lws [SCENE.lws ...] --data PACK|DIR --sheet COLUMNS --out SHEET.png
//     a contact sheet: one row per scene, COLUMNS half-size frames spread
//     evenly from the scene's first to its last preview frame.
#include "engine/Engine.h"
#include "engine/Offscreen.h"
#include "gl/Gl.h"
#include "picture/PngWriter.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/Scene.h"
#include "tools/lwinfo/SceneData.h"
#include "tools/lwview/ContactSheet.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace tools {
namespace {

constexpr const char* kUsage =
    "usage: lwview [--data PACK|DIR] [--frame N] [--size WxH] [--gl es|compat] --out FRAME.png [--] SCENE.lws\n"
    "       lwview [--data PACK|DIR] [--size WxH] [--gl es|compat] --sheet COLUMNS --out SHEET.png [--] SCENE.lws "
    "[SCENE.lws ...]\n"
    "  --size WxH       frame size, 320x240 to 7680x4320 (default 640x480)\n"
    "  --gl es|compat   draw through our own GL on OpenGL ES 3, or only through the driver's\n"
    "                   fixed-function GL (default: the driver's, or ours when the driver has none)\n";
constexpr int kMaxColumns = 64;

struct Options {
    std::vector<std::string> scenes;
    std::string data;
    std::string out;
    float frame = 0.0f;
    bool frameGiven = false;
    int columns = 0;  // 0: one frame, not a sheet
    int width = 640;
    int height = 480;
    engine::GlChoice gl = engine::GlChoice::DriverOrOurs;
};

bool parseNumber(const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(value) && std::fabs(value) <= 1e9;
}

// "WxH" within 320x240 to 7680x4320.
bool parseSize(const std::string& text, int& width, int& height)
{
    int w = 0, h = 0, used = 0;
    if (text.find_first_not_of("0123456789x") != std::string::npos ||
        std::sscanf(text.c_str(), "%5dx%5d%n", &w, &h, &used) != 2 || used != int(text.size()))
        return false;
    if (w < 320 || w > 7680 || h < 240 || h > 4320) return false;
    width = w;
    height = h;
    return true;
}

bool parseOption(const std::string& argument, const char* value, Options& options)
{
    double number = 0;
    if (argument == "--data") {
        options.data = value;
    } else if (argument == "--size") {
        return parseSize(value, options.width, options.height);
    } else if (argument == "--gl") {
        return engine::glChoiceFromName(value, options.gl);
    } else if (argument == "--out") {
        options.out = value;
    } else if (argument == "--frame" && parseNumber(value, number)) {
        options.frame = float(number);
        options.frameGiven = true;
    } else if (argument == "--sheet" && parseNumber(value, number) && number >= 1 && number <= kMaxColumns &&
               number == std::floor(number)) {
        options.columns = int(number);
    } else {
        return false;
    }
    return true;
}

// Reads the arguments; false with the problem, naming the argument.
bool parseOptions(int argc, char** argv, Options& options, std::string& problem)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool option = !optionsEnded && argument.size() > 1 && argument[0] == '-';
        if (option && argument == "--") {
            optionsEnded = true;
        } else if (option && argument.compare(0, 2, "--") == 0) {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                problem = argument + " needs a value";
                return false;
            }
            if (!parseOption(argument, argv[++i], options)) {
                problem = "bad option " + argument + " " + argv[i];
                return false;
            }
        } else if (option) {
            problem = "unknown option " + argument + " (put -- before a file name that begins with -)";
            return false;
        } else if (argument.empty()) {
            problem = "empty scene name";
            return false;
        } else {
            options.scenes.push_back(argument);
        }
    }
    const bool sheet = options.columns > 0;
    if (options.scenes.empty())
        problem = "no scene given";
    else if (options.out.empty())
        problem = "no --out file given";
    else if (sheet && options.frameGiven)
        problem = "--frame and --sheet do not go together";
    else if (!sheet && options.scenes.size() > 1)
        problem = "several scenes need --sheet";
    return problem.empty();
}

// The first clip that did not get its picture, for the error message.
std::string missingPicture(const scene::Scene& scene)
{
    for (const auto& clip : scene.imageClips()) {
        if (!clip->picture) return clip->path;
    }
    return {};
}

// The frames a sheet row shows: `columns` steps from the first preview frame
// to the last, both included.
std::vector<float> sheetFrames(const scene::Scene& scene, int columns)
{
    std::vector<float> frames;
    const float first = scene.previewFirstFrame, last = std::max(scene.previewLastFrame, first);
    for (int c = 0; c < columns; ++c)
        frames.push_back(columns == 1 ? first : first + (last - first) * float(c) / float(columns - 1));
    return frames;
}

class Renderer {
public:
    bool open(int width, int height, engine::GlChoice gl)
    {
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
        settings.width = width;
        settings.height = height;
        settings.gl = gl;
        offscreen_ = engine::openOffscreen(engine_, settings);
        if (!offscreen_) {
            std::fprintf(stderr, "lwview: cannot create an offscreen OpenGL context\n");
            return false;
        }
        open_ = true;
        return true;
    }
    ~Renderer()
    {
        if (open_) engine_.releaseContext();
    }

    // Loads one scene, binds its pictures and renders it at each frame; one
    // image per frame. False with a message naming the entry.
    bool renderScene(const std::string& sceneArgument, const std::string& data, const std::vector<float>& frames,
                     int sheetColumns, std::vector<tools::Image>& images)
    {
        tools::SceneData source;
        std::string error;
        if (!tools::openSceneData(sceneArgument, data, source, error)) {
            std::fprintf(stderr, "lwview: %s\n", error.c_str());
            return false;
        }
        scene::Scene scene(&engine_);
        bool ok = true;
        if (!scene.load(*source.pack, source.entryName)) {
            std::fprintf(stderr, "lwview: %s: %s\n", source.entryName.c_str(), scene.loadError().c_str());
            ok = false;
        } else if (!scene.bindImages(*source.pack, picture::PictureFormats::WithTargaAndIff)) {
            std::fprintf(stderr, "lwview: %s: picture \"%s\" is missing or cannot be decoded\n",
                         source.entryName.c_str(), missingPicture(scene).c_str());
            ok = false;
        } else {
            for (const float frame : sheetColumns > 0 ? sheetFrames(scene, sheetColumns) : frames)
                images.push_back(renderFrame(scene, frame));
        }
        scene.release();
        return ok;
    }

private:
    tools::Image renderFrame(scene::Scene& scene, float frame)
    {
        engine_.clear(engine::ClearMode::ColorAndDepth);
        scene.render(frame);
        gl::Finish();
        return tools::Image{offscreen_->width(), offscreen_->height(), offscreen_->readPixels()};
    }

    engine::Engine engine_;
    platform::HeadlessPlatform* offscreen_ = nullptr;
    bool open_ = false;
};

int run(const Options& options)
{
    Renderer renderer;
    if (!renderer.open(options.width, options.height, options.gl)) return 1;
    std::vector<tools::Image> images;
    for (const std::string& scene : options.scenes) {
        if (!renderer.renderScene(scene, options.data, {options.frame}, options.columns, images)) return 1;
    }
    const tools::Image out = options.columns > 0 ? tools::contactSheet(images, options.columns) : images.front();
    std::string error;
    if (!picture::writePng(options.out, out.rgba.data(), out.width, out.height, error)) {
        std::fprintf(stderr, "lwview: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace
}  // namespace tools

int main(int argc, char** argv)
{
    tools::Options options;
    std::string problem;
    if (!tools::parseOptions(argc, argv, options, problem)) {
        std::fprintf(stderr, "lwview: %s\n%s", problem.c_str(), tools::kUsage);
        return 2;
    }
    return tools::run(options);
}
