// The title part: the title scene in fog to its module, the fade-in and the
// wobbling logo of the opening, then cuts, a fade and the end on the module's
// orders and rows. Created, drawn and torn down by the demo sequence.
#pragma once

#include "audio/ModulePlayer.h"
#include "engine/Engine.h"
#include "pack/ResourcePack.h"
#include "picture/Picture.h"
#include "scene/Scene.h"

#include <memory>
#include <string>

namespace demo {

// The logo's size and opacity at step u (0..121) of its zoom.
struct LogoShape {
    float width = 0.0f;
    float height = 0.0f;
    float alpha = 0.0f;
};
LogoShape logoShape(float u);

// What one frame of the title part does, decided from the module's order and
// row and the clock value. `cueMode` is set from the first frame that sees
// order 5 on.
struct TitleFrame {
    bool over = false;  // the music reached its end order: draw nothing
    bool cut = false;   // white background, clock and scene jump to cutFrame
    float cutFrame = 0.0f;
    float overlayAlpha = -1.0f;  // black overlay over the scene; negative: none
    int volume = -1;             // output volume to set, 0-100; negative: unchanged
    bool zoomIn = false;         // draw the logo's zoom-in
    bool zoomOut = false;        // draw the logo's zoom-out
};
TitleFrame planTitleFrame(int order, int row, float t, bool& cueMode);

// The logo picture with the shape it was last given; both zooms share it.
class TitleLogo {
public:
    static constexpr float kZoomLength = 121.0f;
    static constexpr const char* kEntryName = "LOGO_MAIN.BMP";

    explicit TitleLogo(engine::Engine& engine) : picture_(engine) {}
    bool load(const pack::ResourcePack& pack);
    // Recomputes the shape while t is inside the zoom window, then draws the
    // logo with the shape it has.
    void drawZoomIn(float t);
    void drawZoomOut(float t);
    void release() { picture_.destroy(); }
    // Why the latest load failed, naming the entry.
    std::string fault() const;
    const LogoShape& shape() const { return shape_; }

private:
    void draw() const;

    picture::Picture picture_;
    LogoShape shape_;
    float zoomInStart_ = 0.0f;
    float zoomOutStart_ = 0.0f;
};

class TitlePart {
public:
    explicit TitlePart(engine::Engine& engine) : engine_(engine), logo_(engine) {}
    static constexpr const char* kSceneName = "SORVANEL.LWS";
    static constexpr const char* kMusicName = "intro_two.mo3";

    // Loads the logo, the module and the scene with its pictures. A logo or
    // scene that fails shows "Data integrity error!" naming the entry at
    // fault, and gives false.
    bool load(const pack::ResourcePack& pack);
    // Starts the music and sets the fog.
    void start();
    // One frame at clock value t; false once the music has reached order 10.
    bool draw(float t);
    // Stops and releases the audio output, frees the logo and the scene.
    void teardown();

    float lastFrame() const { return scene_ ? scene_->previewLastFrame : 0.0f; }
    bool cueMode() const { return cueMode_; }

private:
    void cutTo(float frame);

    engine::Engine& engine_;
    std::unique_ptr<scene::Scene> scene_;
    TitleLogo logo_;
    audio::ModulePlayer music_;
    bool cueMode_ = false;
};

}  // namespace demo
