// lwview SCENE.lws --data PACK|DIR --frame N --out FRAME.png: renders one
// frame of a LightWave scene headless at 640 x 480 with the demo's own engine,
// scene reader and renderer, and writes it as a PNG (top row first).
#include <Engine.h>
#include <HeadlessPlatform.h>
#include <PngWriter.h>
#include <Scene.h>
#include <SceneData.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr const char* kUsage = "usage: lwview SCENE.lws [--data PACK|DIR] [--frame N] --out FRAME.png\n";

struct Options {
    std::string scene;
    std::string data;
    std::string out;
    float frame = 0.0f;
};

bool parseFrame(const char* text, float& frame)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(value) || std::fabs(value) > 1e9) return false;
    frame = float(value);
    return true;
}

bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc && argv[i + 1][0] != '\0';
        if (argument == "--data" && hasValue) {
            options.data = argv[++i];
        } else if (argument == "--out" && hasValue) {
            options.out = argv[++i];
        } else if (argument == "--frame" && hasValue) {
            if (!parseFrame(argv[++i], options.frame)) return false;
        } else if (!argument.empty() && argument[0] != '-' && options.scene.empty()) {
            options.scene = argument;
        } else {
            return false;
        }
    }
    return !options.scene.empty() && !options.out.empty();
}

// The first clip that did not get its picture, for the error message.
std::string missingPicture(const Scene& scene)
{
    for (const auto& clip : scene.imageClips()) {
        if (!clip->picture) return clip->path;
    }
    return {};
}

int render(const Options& options, SceneData& source)
{
    auto headless = platform::createHeadlessPlatform();
    platform::HeadlessPlatform* offscreen = headless.get();
    Engine engine;
    engine.setPlatform(std::move(headless));
    EngineSettings settings;
    defaultSettings(settings);
    settings.fullscreen = false;
    if (engine.createWindow("Sorvanel", settings) != 0 || !engine.prepareContext()) {
        std::fprintf(stderr, "lwview: cannot create an offscreen OpenGL context\n");
        return 1;
    }
    int result = 0;
    {
        Scene scene(&engine);
        std::string error;
        if (!scene.load(*source.pack, source.entryName)) {
            std::fprintf(stderr, "lwview: %s: %s\n", source.entryName.c_str(), scene.loadError().c_str());
            result = 1;
        } else if (!scene.bindImages(*source.pack)) {
            std::fprintf(stderr, "lwview: %s: picture \"%s\" is missing or cannot be decoded\n",
                         source.entryName.c_str(), missingPicture(scene).c_str());
            result = 1;
        } else {
            engine.clear(3);
            scene.render(options.frame);
            glFinish();
            const std::vector<std::uint8_t> rgba = offscreen->readPixels();
            if (!writePng(options.out, rgba.data(), offscreen->width(), offscreen->height(), error)) {
                std::fprintf(stderr, "lwview: %s: %s\n", options.out.c_str(), error.c_str());
                result = 1;
            }
        }
        scene.release();
    }
    engine.releaseContext();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    SceneData source;
    std::string error;
    if (!openSceneData(options.scene, options.data, source, error)) {
        std::fprintf(stderr, "lwview: %s\n", error.c_str());
        return 1;
    }
    return render(options, source);
}
