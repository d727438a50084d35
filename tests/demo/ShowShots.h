// Frames of the show drawn offscreen on real Mesa from the build's own
// DATA.XBQ, each part at a chosen time, at any window size and through
// either implementation of the GL subset; and the PSNR of two pictures.
// Used by the GL tests that compare the show's pictures.
#pragma once

#include "demo/DemoManifest.h"
#include "demo/internal/BlackOverlay.h"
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
#include "scene/Scene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace shots {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

// The show's moments a test can draw.
enum class Shot {
    StoryIntro,    // two lines of the story
    TitleFog,      // the opening: fog, stars, the black overlay fading out
    TitleLogo,     // the logo fully faded in over the scene in fog
    TitleZoom,     // the logo zooming in
    TitleCut,      // a cut: a white clear, the scene at the frame the cue names
    Scene,         // the cave with its water
    WhiteFrame,    // the one white frame between cave and closing scene
    ClosingMorph,  // the closing scene with its morphing object
    ClosingFade,   // the closing scene fading to black
    Scroller,      // the credits from their first line
};

// One engine on the headless backend at a window size, with the pack open.
class Stage {
public:
    Stage(int width, int height, engine::GlChoice gl = engine::GlChoice::DriverOrOurs)
    {
        platform::HeadlessOptions options;
        options.frameSink = [this](const platform::PresentedFrame& frame) {
            const std::uint8_t* rgba = frame.pixels();
            const int w = frame.width(), h = frame.height();
            presented_ = Image{w, h, std::vector<std::uint8_t>(rgba, rgba + std::size_t(w) * std::size_t(h) * 4)};
            status_ = engine::EscapePressed;
        };
        engine::EngineSettings settings;
        engine::defaultSettings(settings);
        settings.width = width;
        settings.height = height;
        settings.gl = gl;
        headless_ = engine::openOffscreen(engine_, settings, options);
        ready_ = headless_ != nullptr && pack_.open(pack::PackFile, SORVANEL_DATA_PACK, demo::kPackManifest.data(),
                                                    std::uint32_t(demo::kPackManifest.size()));
    }
    ~Stage()
    {
        pack_.close();
        engine_.releaseContext();
    }

    bool ready() const { return ready_; }
    engine::Engine& engine() { return engine_; }

    Image shoot(Shot shot)
    {
        // As in the show, text is drawn in the band a loaded scene has set.
        const engine::ViewportBand& band = engine_.band();
        gl::Viewport(band.x, band.y, band.width, band.height);
        engine_.clear(engine::ClearMode::ColorAndDepth);
        switch (shot) {
        case Shot::StoryIntro: return storyFrame();
        case Shot::TitleFog: return titleFrame(60.0f, false);
        case Shot::TitleLogo: return titleFrame(341.0f, false);
        case Shot::TitleZoom: return titleFrame(250.0f, false);
        case Shot::TitleCut: return titleFrame(1300.0f, true);
        case Shot::Scene: return caveFrame();
        case Shot::WhiteFrame: return whiteFrame();
        case Shot::ClosingMorph: return closingFrame(0.5f);
        case Shot::ClosingFade: return closingFrame(0.97f);
        case Shot::Scroller: return scrollerFrame();
        }
        return {};
    }

    Image framebuffer() const { return {headless_->width(), headless_->height(), headless_->readPixels()}; }

private:
    Image caveFrame()
    {
        demo::CaveScenePart cave;
        EXPECT_TRUE(cave.load(pack_, engine_));
        engine_.clear(engine::ClearMode::ColorAndDepth);
        cave.draw(300.0f);
        Image image = framebuffer();
        cave.destroy();
        return image;
    }

    // Two lines at a border of the story, one above the other.
    Image storyFrame()
    {
        std::string error;
        platform::installAudioDevice(platform::HeadlessAudioDevice::create({}, error));
        demo::StoryIntroPart intro;
        EXPECT_TRUE(intro.load(pack_, engine_));
        intro.draw(300.0f);
        Image image = framebuffer();
        intro.player().release();
        intro.releaseFont();
        platform::installAudioDevice(nullptr);
        return image;
    }

    // The title at scene time t; without a sound device the music stays at
    // its first order, so the opening runs on the clock. A cut is drawn as
    // the part draws it: a white clear, then the scene at the cue's frame,
    // which lies past the opening's overlays.
    Image titleFrame(float t, bool cut)
    {
        demo::TitlePart title(engine_);
        EXPECT_TRUE(title.load(pack_));
        title.start();
        if (cut) gl::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        engine_.clear(engine::ClearMode::ColorAndDepth);
        gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_TRUE(title.draw(t));
        Image image = framebuffer();
        title.teardown();
        return image;
    }

    Image whiteFrame()
    {
        gl::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        engine_.clear(engine::ClearMode::ColorAndDepth);
        gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        return framebuffer();
    }

    // The closing scene at a share of its length, with the fade it has then.
    Image closingFrame(float share)
    {
        scene::Scene closing(&engine_);
        EXPECT_TRUE(closing.load(pack_, "Sorvanel_Rocker.lws"));
        EXPECT_TRUE(closing.bindImages(pack_));
        engine_.clear(engine::ClearMode::ColorAndDepth);
        demo::drawClosingFrame(closing, closing.previewLastFrame * share);
        Image image = framebuffer();
        closing.release();
        return image;
    }

    // The credits from their first line, so the first frame shows text from
    // the middle of the screen down.
    Image scrollerFrame()
    {
        demo::EndScroller scroller;
        const std::span<const char* const> credits(demo::kScrollerText.begin() + 17, demo::kScrollerText.end());
        status_ = 0;
        scroller.run(engine_, status_, credits);
        scroller.releaseFont();
        return presented_;
    }

    engine::Engine engine_;
    platform::HeadlessPlatform* headless_ = nullptr;
    pack::ResourcePack pack_{&engine_};
    engine::StatusFlags status_{0};
    Image presented_;
    bool ready_ = false;
};

// PSNR in dB over the colour channels of rows [top, top + rows) of `a`
// against rows [0, rows) of `b` (both of a's width); 99 when identical.
inline double psnr(const Image& a, int top, const Image& b, int rows)
{
    if (a.width != b.width || top + rows > a.height || rows > b.height) return 0.0;
    double squares = 0.0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < a.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const double d =
                    double(
                        a.rgba[(std::size_t(top + y) * std::size_t(a.width) + std::size_t(x)) * 4 + std::size_t(c)]) -
                    double(b.rgba[(std::size_t(y) * std::size_t(b.width) + std::size_t(x)) * 4 + std::size_t(c)]);
                squares += d * d;
            }
    const double mean = squares / (double(rows) * double(a.width) * 3.0);
    return mean == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

// Rows [top, top + count) of an image.
inline Image rowsOf(const Image& image, int top, int count)
{
    const auto begin = image.rgba.begin() + std::ptrdiff_t(top) * image.width * 4;
    return {image.width, count, std::vector<std::uint8_t>(begin, begin + std::ptrdiff_t(count) * image.width * 4)};
}

}  // namespace shots
