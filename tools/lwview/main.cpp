// lwview: renders LightWave scenes headless (640 x 480 unless --size says
// otherwise) with the demo's own engine, scene reader and renderer, and
// writes PNGs (top row first). Scenes are read and lit by LightWave's rules
// and seen through their camera; --demo-rules draws what the demo would.
//   lwview SCENE.lws --data PACK|DIR --frame N --out FRAME.png
//     one frame of one scene;
//   lwview SCENE.lws [SCENE.lws ...] --data PACK|DIR --sheet COLUMNS --out SHEET.png
//     a contact sheet: one row per scene, COLUMNS half-size frames spread
//     evenly from the scene's first to its last preview frame.
#include "args/Args.h"
#include "engine/Engine.h"
#include "engine/Offscreen.h"
#include "gl/Gl.h"
#include "picture/Picture.h"
#include "picture/PngWriter.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scene/Scene.h"
#include "scene/SceneParser.h"
#include "tools/lwinfo/SceneData.h"
#include "tools/lwview/ContactSheet.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace tools {
namespace {

// Upper limit for --sheet, which bounds the sheet's width: 64 columns of default frames, halved to
// 320 pixels, make 20480 pixels.
constexpr int kMaxColumns = 64;

struct Options {
    std::string data;
    std::string out;
    float frame = 0.0f;
    bool frameGiven = false;
    bool demoRules = false;
    int columns = 0;  // 0: one frame, not a sheet
    int width = 640;
    int height = 480;
    engine::GlChoice gl = engine::GlChoice::DriverOrOurs;
};

constexpr args::Option<Options> kOptions[] = {
    {"--data", "PACK|DIR", "take the scenes, objects and pictures from a resource pack or a folder of loose files",
     args::text<&Options::data>},
    {"--frame", "N", "the scene frame to render (default 0)",
     [](Options& o, std::string_view v) {
         double frame = 0;
         if (!args::readNumber(v, frame) || std::fabs(frame) > 1e9) return false;
         o.frame = float(frame);
         o.frameGiven = true;
         return true;
     }},
    {"--size", "WxH", "frame size, 320x240 to 7680x4320 (default 640x480)",
     [](Options& o, std::string_view v) { return args::readFrameSize(v, o.width, o.height); }},
    {"--gl", "es|compat",
     "draw through our own GL on OpenGL ES 3, or only through the driver's\n"
     "fixed-function GL (default: the driver's, or ours when the driver has none)",
     [](Options& o, std::string_view v) { return engine::glChoiceFromName(std::string(v), o.gl); }},
    {"--sheet", "COLUMNS", "a contact sheet of every scene given, COLUMNS frames (1 to 64) a row",
     [](Options& o, std::string_view v) {
         double columns = 0;
         if (!args::readNumber(v, columns) || columns < 1 || columns > kMaxColumns || columns != std::floor(columns))
             return false;
         o.columns = int(columns);
         return true;
     }},
    {"--out", "FILE.png", "the picture to write", args::text<&Options::out>},
    {"--demo-rules", "", "read and draw the scenes as the demo does (default: as LightWave does)",
     args::flag<&Options::demoRules>},
};
constexpr std::string_view kForms[] = {
    "[--data PACK|DIR] [--frame N] [--size WxH] [--gl es|compat] [--demo-rules] --out FRAME.png [--] SCENE.lws",
    "[--data PACK|DIR] [--size WxH] [--gl es|compat] [--demo-rules] --sheet COLUMNS --out SHEET.png [--] SCENE.lws "
    "[SCENE.lws ...]"};
constexpr args::Program<Options> kProgram{"lwview", kForms, kOptions, {"scene", 1, args::kAny}};

// What the options asked for that does not go together; empty when it does.
std::string conflict(const Options& options, std::size_t scenes)
{
    const bool sheet = options.columns > 0;
    if (options.out.empty()) return "no --out file given";
    if (sheet && options.frameGiven) return "--frame and --sheet do not go together";
    if (!sheet && scenes > 1) return "several scenes need --sheet";
    return {};
}

// The demo reads its own four picture formats; LightWave's rules read TGA
// and IFF clips too.
picture::PictureFormats pictureFormats(const Options& options)
{
    return options.demoRules ? picture::PictureFormats::Demo : picture::PictureFormats::WithTargaAndIff;
}

// The first clip that did not get its picture, for the error message.
std::string missingPicture(const scene::Scene& scene)
{
    for (const auto& clip : scene.imageClips()) {
        // Clips are tested in list order, so with several missing pictures only the first is
        // named.
        if (!clip->picture) return clip->path;
    }
    return {};
}

// The frames a sheet row shows: `columns` steps from the first preview frame
// to the last, both included.
std::vector<float> sheetFrames(const scene::Scene& scene, int columns)
{
    std::vector<float> frames;
    // A last frame that lies before the first is raised to it, and every column then shows the
    // first frame.
    const float first = scene.previewFirstFrame, last = std::max(scene.previewLastFrame, first);
    // Dividing by columns - 1 puts the final column exactly on the last frame: 0 to 60 in 4
    // columns gives 0, 20, 40 and 60. A single column would divide by zero, so it takes the first
    // frame.
    for (int c = 0; c < columns; ++c)
        frames.push_back(columns == 1 ? first : first + (last - first) * float(c) / float(columns - 1));
    return frames;
}

class Renderer {
public:
    bool open(int width, int height, engine::GlChoice gl)
    {
        engine::EngineSettings settings;
        // Fills in every default first; called after the assignments below, it could overwrite
        // them.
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
        // The context is released only if open succeeded, so a Renderer that failed to open can
        // still be destroyed.
        if (open_) engine_.releaseContext();
    }

    // Loads one scene, binds its pictures and renders it at each frame; one
    // image per frame. False with a message naming the entry.
    bool renderScene(const std::string& sceneArgument, const Options& options, std::vector<tools::Image>& images)
    {
        const std::string& data = options.data;
        const std::vector<float> frames = {options.frame};
        const int sheetColumns = options.columns;
        tools::SceneData source;
        std::string error;
        if (!tools::openSceneData(sceneArgument, data, source, error)) {
            std::fprintf(stderr, "lwview: %s\n", error.c_str());
            return false;
        }
        scene::Scene scene(&engine_);
        scene::SceneParser parser(options.demoRules ? scene::SceneRules::Demo : scene::SceneRules::LightWave);
        parser.setFileLookup([&source](std::string_view path) { return source.findFile(path); });
        bool ok = scene.load(parser, *source.pack, *source.scene());
        if (ok && !options.demoRules) findPictures(scene, source);
        if (!ok) {
            std::fprintf(stderr, "lwview: %s: %s\n", source.entryName.c_str(), scene.loadError().c_str());
        } else if (!scene.bindImages(*source.pack, pictureFormats(options))) {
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
    // Under LightWave's rules a clip's picture is found as an object is:
    // beside the scene, or by the trailing folders and name of its path.
    void findPictures(scene::Scene& scene, tools::SceneData& source)
    {
        for (const auto& clip : scene.imageClips()) {
            const pack::PackEntry* entry = clip->picture ? nullptr : source.findFile(clip->path);
            if (!entry) continue;
            auto picture = std::make_unique<picture::Picture>(engine_);
            if (picture->loadFromEntry(entry, picture::PictureFormats::WithTargaAndIff))
                clip->picture = std::move(picture);
        }
    }

    tools::Image renderFrame(scene::Scene& scene, float frame)
    {
        // All frames are drawn into the same offscreen target, so colour and depth left by the
        // previous one must go first.
        engine_.clear(engine::ClearMode::ColorAndDepth);
        scene.render(frame);
        // Waits until the drawing commands have completed, before the pixels are read back.
        gl::Finish();
        return tools::Image{offscreen_->width(), offscreen_->height(), offscreen_->readPixels()};
    }

    engine::Engine engine_;
    // Set by open and never deleted here; the destructor only asks the engine to release the
    // context.
    platform::HeadlessPlatform* offscreen_ = nullptr;
    bool open_ = false;
};

// Renders the scenes given as the options ask and writes the picture.
int run(const Options& options, const std::vector<std::string>& scenes)
{
    const std::string problem = conflict(options, scenes.size());
    if (!problem.empty()) return args::usageError(kProgram, problem);
    Renderer renderer;
    if (!renderer.open(options.width, options.height, options.gl)) return 1;
    std::vector<tools::Image> images;
    for (const std::string& scene : scenes) {
        if (!renderer.renderScene(scene, options, images)) return 1;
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

int main(int argc, char** argv) { return args::run(tools::kProgram, argc, argv, tools::run); }
