#include "demo/DemoSequence.h"

#include "audio/LoadAhead.h"
#include "audio/ModulePlayer.h"
#include "demo/DemoManifest.h"
#include "demo/internal/CaveScenePart.h"
#include "demo/internal/DataError.h"
#include "demo/internal/EndScroller.h"
#include "demo/internal/FrameLoop.h"
#include "demo/internal/StoryIntroPart.h"
#include "demo/internal/TitlePart.h"
#include "gl/Gl.h"
#include "pack/ResourcePack.h"
#include "picture/DecodeAhead.h"
#include "scene/Scene.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace demo {

namespace {

constexpr const char* kClosingSceneName = "Sorvanel_Rocker.lws";
constexpr std::array<std::string_view, 4> kPictureEndings = {".bmp", ".jpg", ".pcx", ".png"};

bool isPictureName(std::string_view name)
{
    const auto endsWith = [name](std::string_view ending) {
        return name.size() >= ending.size() &&
               std::equal(ending.begin(), ending.end(), name.end() - std::ptrdiff_t(ending.size()),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return std::any_of(kPictureEndings.begin(), kPictureEndings.end(), endsWith);
}

// Everything the show holds for one run; built on the render thread, so all
// GL and pack resources go before the context does.
class Show {
public:
    Show(engine::Engine& engine, const engine::StatusFlags& status, pack::PackPreload& preload)
        : engine_(engine), status_(status), preload_(preload), frames_(engine, status), pack_(&engine),
          closing_(&engine)
    {
    }

    int run()
    {
        audioStarter_.init(engine_);
        const bool loaded = pack_.open(preload_) && loadParts();
        picture::dropDecodedAhead();
        audio::dropLoadedAhead();
        if (!loaded) return 1;
        playStoryIntro();
        if (frames_.stopRequested()) {
            pack_.close();
            return 0;
        }
        playTitle();
        playCave();
        showWhiteFrame();
        playClosingScene();
        playEndScroller();
        pack_.close();
        scroller_.releaseFont();
        intro_.releaseFont();
        return 0;
    }

private:
    // Everything is loaded before anything plays: content that cannot be
    // used has shown its message, and the show does not start.
    bool loadParts()
    {
        if (!cave_.load(pack_, engine_) || !loadClosingScene()) {
            pack_.close();
            return false;
        }
        title_ = std::make_unique<TitlePart>(engine_);
        if (!title_->load(pack_)) {
            closing_.release();
            pack_.close();
            return false;
        }
        return true;
    }

    bool loadClosingScene()
    {
        const bool loaded = closing_.load(pack_, kClosingSceneName);
        if (loaded && closing_.bindImages(pack_)) return true;
        showDataError(engine_, sceneFault(closing_, kClosingSceneName, loaded));
        closing_.release();
        return false;
    }

    void restartClock()
    {
        engine_.clock().reset();
        engine_.clock().setTime(0.0);
    }

    void playStoryIntro()
    {
        intro_.load(pack_, engine_);
        intro_.player().start();
        engine_.clock().reset();
        frames_.play(
            [&](float t) {
                intro_.draw(t);
                return true;
            },
            [](double t) { return t >= StoryIntroPart::kEndTime; });
        intro_.player().release();
    }

    // The scene starts over whenever the clock passes its last frame, until
    // the music ends the part.
    void playTitle()
    {
        title_->start();
        restartClock();
        frames_.play([&](float t) { return title_->draw(t); },
                     [&](double t) {
                         if (t > title_->lastFrame()) engine_.clock().setTime(0.0);
                         return false;
                     });
        title_->teardown();
        title_.reset();
    }

    void playCave()
    {
        startModule(mainScenes_, "Mukke.it");
        restartClock();
        frames_.play(
            [&](float t) {
                cave_.draw(t);
                return true;
            },
            [&](double t) { return t > cave_.endTime(); });
        cave_.destroy();
    }

    void showWhiteFrame()
    {
        gl::ClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        engine_.clear(engine::ClearMode::ColorAndDepth);
        engine_.present();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        gl::ClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }

    void playClosingScene()
    {
        restartClock();
        frames_.play(
            [&](float t) {
                drawClosingFrame(closing_, t);
                return true;
            },
            [&](double t) { return t >= closing_.previewLastFrame; });
        closing_.release();
        stopModule(mainScenes_);
    }

    void playEndScroller()
    {
        startModule(scrollerMusic_, "SCROLLER.S3M");
        scroller_.run(engine_, status_);
        stopModule(scrollerMusic_);
    }

    void startModule(audio::ModulePlayer& player, const char* name)
    {
        player.init(engine_);
        if (const pack::PackEntry* entry = pack_.find(name)) player.load(*entry);
        player.play();
    }

    static void stopModule(audio::ModulePlayer& player)
    {
        player.stop();
        player.freeMusic();
        player.freeOutput();
    }

    engine::Engine& engine_;
    const engine::StatusFlags& status_;
    pack::PackPreload& preload_;
    FrameLoop frames_;
    pack::ResourcePack pack_;
    audio::ModulePlayer audioStarter_;
    audio::ModulePlayer mainScenes_;
    audio::ModulePlayer scrollerMusic_;
    CaveScenePart cave_;
    StoryIntroPart intro_;
    scene::Scene closing_;
    std::unique_ptr<TitlePart> title_;
    EndScroller scroller_;
};

}  // namespace

std::unique_ptr<pack::PackPreload> preloadShow(const std::string& packPath)
{
    // Pictures are decoded, and the title music read, on the loading threads
    // as soon as they are unpacked.
    return std::make_unique<pack::PackPreload>(packPath, kPackManifest.data(), std::uint32_t(kPackManifest.size()),
                                               [](const pack::PackEntry& entry) {
                                                   if (isPictureName(entry.name)) picture::decodeAhead(entry);
                                                   if (entry.name == TitlePart::kMusicName) audio::loadAhead(entry);
                                               });
}

int demoSequence(engine::StatusFlags* status, pack::PackPreload& preload)
{
    Show show(*engine::Engine::current(), *status, preload);
    return show.run();
}

}  // namespace demo
