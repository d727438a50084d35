/*
 * Each frame, the music's order and row and the clock value are turned into a small plan of what
 * to draw, and the plan is then carried out. Up to order 5 the plan follows the clock, with a fade
 * from black and the logo's two zooms; from order 5 on, a latch hands control to the music for the
 * cuts, the fade-out and the end. A successful load has to come before start and draw, because
 * draw uses the scene without checking it. The planning functions touch no GL or audio, so their
 * timing can be checked on its own.
 */
#include "demo/internal/TitlePart.h"

#include "demo/internal/BlackOverlay.h"
#include "demo/internal/DataError.h"
#include "engine/Engine.h"
#include "gl/Gl.h"
#include "pack/ResourcePack.h"

#include <array>
#include <cmath>
#include <utility>

namespace demo {

namespace {

// These are clock values. Each zoom takes 121 steps, less than its window: the zoom-in moves from
// 220 to 341 and then holds until 450, and the zoom-out moves from 450 to 571 and holds until 680.
constexpr float kFadeInEnd = 100.0f;
constexpr float kZoomInStart = 220.0f;
constexpr float kZoomOutStart = 450.0f;
constexpr float kZoomOutEnd = 680.0f;
constexpr int kFirstCueOrder = 5;
constexpr int kLastCutOrder = 8;
constexpr int kFadeOrder = 9;
constexpr int kEndOrder = 10;

// Module row → the scene frame a cue cuts to, the same in orders 5 to 8.
constexpr std::array<std::pair<int, float>, 11> kCues = {{{0, 400.0f},
                                                          {10, 150.0f},
                                                          {16, 1300.0f},
                                                          {19, 700.0f},
                                                          {22, 300.0f},
                                                          {26, 800.0f},
                                                          {32, 1000.0f},
                                                          {42, 300.0f},
                                                          {48, 700.0f},
                                                          {54, 200.0f},
                                                          {58, 600.0f}}};

// Returns a pointer into the constant table, or null for a row without a cue, which leaves the
// frame an ordinary one.
const std::pair<int, float>* cueForRow(int row)
{
    for (const auto& cue : kCues) {
        if (cue.first == row) return &cue;
    }
    return nullptr;
}

// A cue matches for as long as its row is current, so each frame drawn during that row cuts again
// and holds the scene at the same place. Order 6, row 16, for example, gives frame 1300. An order
// outside 5 to 10 gives the default frame: the scene alone, with the volume unchanged.
TitleFrame planCue(int order, int row)
{
    TitleFrame frame;
    if (order >= kFirstCueOrder && order <= kLastCutOrder) {
        if (const auto* cue = cueForRow(row)) {
            frame.cut = true;
            frame.cutFrame = cue->second;
        }
    } else if (order == kFadeOrder) {
        // Row 0 gives alpha 0 and volume 100, row 32 gives 0.5 and 50. The conversion truncates,
        // so row 63 gives volume 1.
        const float a = float(row) / 64.0f;
        frame.overlayAlpha = a;
        frame.volume = int((1.0f - a) * 100.0f);
    } else if (order == kEndOrder) {
        frame.over = true;
    }
    return frame;
}

TitleFrame planOpening(float t)
{
    TitleFrame frame;
    // The slope matches the fade's length of 100: t = 25 gives 0.75 and t = 100 gives 0. Past that
    // the alpha stays at -1, which means no overlay.
    if (t >= 0.0f && t <= kFadeInEnd) frame.overlayAlpha = 1.0f - 0.01f * t;
    frame.zoomIn = t >= kZoomInStart && t <= kZoomOutStart;
    frame.zoomOut = t >= kZoomOutStart && t <= kZoomOutEnd;
    return frame;
}

}  // namespace

// Width and height swing between 0.5 and 1.5, a quarter turn apart, while the alpha grows evenly.
// At u = 0 the angle is 6 radians, giving about 0.86 by 1.48 and alpha 0; at u = 121 it is 1.16,
// giving about 1.46 by 1.20 and alpha 1.
LogoShape logoShape(float u)
{
    const float angle = (150.0f - u) * 0.04f;
    return {1.0f + 0.5f * std::sin(angle), 1.0f + 0.5f * std::cos(angle), u / TitleLogo::kZoomLength};
}

TitleFrame planTitleFrame(int order, int row, float t, bool& cueMode)
{
    // The latch has to outlast order 5 because the cuts move the clock back into the opening's
    // range: a cut to 300 would otherwise bring the logo's zoom-in back.
    if (order == kFirstCueOrder) cueMode = true;
    return cueMode ? planCue(order, row) : planOpening(t);
}

bool TitleLogo::load(const pack::ResourcePack& pack)
{
    if (!picture_.loadFromEntry(pack.find(kEntryName))) {
        picture_.destroy();
        return false;
    }
    zoomInStart_ = kZoomInStart;
    zoomOutStart_ = kZoomOutStart;
    return true;
}

void TitleLogo::drawZoomIn(float t)
{
    // Outside the window the shape stays as the last frame inside it left it, which is what holds
    // the logo still between 341 and 450.
    if (t >= zoomInStart_ && t <= zoomInStart_ + kZoomLength) shape_ = logoShape(t - zoomInStart_);
    draw();
}

void TitleLogo::drawZoomOut(float t)
{
    // The steps run backwards, from 121 down to 0, so the zoom-out begins at the shape where the
    // zoom-in ends. At t = 500 the step is 121 - 50 = 71.
    if (t >= zoomOutStart_ && t <= zoomOutStart_ + kZoomLength) shape_ = logoShape(kZoomLength - (t - zoomOutStart_));
    draw();
}

void TitleLogo::draw() const { picture_.draw(0.5f, 0.5f, shape_.width, shape_.height, shape_.alpha); }

std::string TitleLogo::fault() const
{
    const std::string& why = picture_.error();
    // The comparison relies on the picture's exact wording for a missing entry; other errors pass
    // through unchanged.
    return why.empty() || why == "no such entry" ? std::string(kEntryName) + ": not in the pack" : why;
}

bool TitlePart::load(const pack::ResourcePack& pack)
{
    if (!logo_.load(pack)) {
        showDataError(engine_, logo_.fault());
        return false;
    }
    music_.init(engine_);
    // The part's cuts follow the music's position, so without its module the
    // title would never end: a missing or unreadable module is a data error.
    const pack::PackEntry* module = pack.find(kMusicName);
    if (module) music_.load(*module);
    if (!module || music_.loadFailed()) {
        showDataError(engine_,
                      std::string(kMusicName) + (module ? ": not a module that can be played" : ": not in the pack"));
        audio::releaseAudioOutput();
        logo_.release();
        return false;
    }
    scene_ = std::make_unique<scene::Scene>(&engine_);
    const bool loaded = scene_->load(pack, kSceneName);
    if (!loaded || !scene_->bindImages(pack)) {
        // The message is built from the scene, so it has to come before the scene is released. The
        // flag separates a scene that failed to load from one whose pictures failed to bind.
        showDataError(engine_, sceneFault(*scene_, kSceneName, loaded));
        music_.freeMusic();
        audio::releaseAudioOutput();
        logo_.release();
        scene_->release();
        scene_.reset();
        return false;
    }
    // Clearing the latch lets a part that is loaded again begin with its opening.
    cueMode_ = false;
    return true;
}

void TitlePart::start()
{
    music_.play();
    gl::Fogf(GL_FOG_MODE, GLfloat(GL_EXP));
    gl::Fogf(GL_FOG_DENSITY, 0.02f);
    const GLfloat colour[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    gl::Fogfv(GL_FOG_COLOR, colour);
    gl::Enable(GL_FOG);
}

bool TitlePart::draw(float t)
{
    int order = 0, row = 0;
    music_.position(order, row);
    const TitleFrame frame = planTitleFrame(order, row, t, cueMode_);
    // The end is tested before anything is drawn, and a cut returns early too, so neither changes
    // the volume or draws the overlay or logo.
    if (frame.over) return false;
    if (frame.cut) {
        cutTo(frame.cutFrame);
        return true;
    }
    if (frame.volume >= 0) audio::setOutputVolume(frame.volume);
    scene_->render(t);
    if (frame.overlayAlpha >= 0.0f) drawBlackOverlay(frame.overlayAlpha);
    if (frame.zoomIn) logo_.drawZoomIn(t);
    if (frame.zoomOut) logo_.drawZoomOut(t);
    return true;
}

void TitlePart::teardown()
{
    audio::stopAudioOutput();
    audio::releaseAudioOutput();
    logo_.release();
    // The scene is null after a failed load, so teardown can still be called then.
    if (scene_) scene_->release();
    scene_.reset();
}

void TitlePart::cutTo(float frame)
{
    gl::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The clear colour is lasting GL state; without this, later clears would also come out white.
    gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Moving the clock as well as the scene makes the following frames run on from the cut.
    engine_.clock().setTime(frame);
    scene_->render(frame);
}

}  // namespace demo
