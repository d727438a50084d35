// The story intro: five lines of a story over the MP3 track "Intro_One.mp3",
// the last one fading to black. Owns its MP3 player and its font; the demo
// sequence loads it, starts the player and calls draw once per frame.
#pragma once

#include "audio/Mp3Player.h"
#include "engine/BitmapFont.h"
#include "engine/Engine.h"
#include "pack/ResourcePack.h"

#include <vector>

namespace demo {

// One line of the story as drawn at some time: its text, the left end of its
// baseline (normalised x; every line sits at y = 0) and its grey level.
struct StoryLine {
    const char* text;
    float x;
    float grey;
};

// The lines shown at clock value t, in table order: one, or two at a border.
std::vector<StoryLine> storyLinesAt(float t);

class StoryIntroPart {
public:
    static constexpr double kEndTime = 820.0;

    // Loads the track (a missing or undecodable one gives a silent intro) and
    // builds the font. Always true.
    bool load(const pack::ResourcePack& pack, engine::Engine& engine);
    void draw(float t);
    audio::Mp3Player& player() { return player_; }
    void releaseFont() { font_.destroy(); }

private:
    audio::Mp3Player player_;
    engine::BitmapFont font_;
};

}  // namespace demo
