// The end scroller: the credits table, centred in a fixed-pitch font, rising
// from the middle of the screen and wrapping until a stop is requested. The
// demo sequence runs it last and releases its font afterwards.
#pragma once

#include "engine/BitmapFont.h"
#include "engine/Engine.h"

#include <array>
#include <span>

namespace demo {

// The scroller text: the shown lines, then the end mark "<E>". A line " " is
// an empty line. 17 empty lines lead and 16 trail, so the screen is empty
// when the scroll wraps.
// clang-format off
inline constexpr std::array<const char*, 93> kScrollerText = {
    " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ",  // 0-16
    "You just saw the demo",                      // 17
    " ",
    "-> Sorvanel <-",                             // 19
    " ",
    "first shown at Lantern Quay Demoweek 2026",  // 21
    " ",
    "Done at the Partyplace in",                  // 23
    "approximately 16 hours",
    " ", " ",
    "Code", "----",                               // 27
    " ",
    "Marlowick",                                  // 30
    " ", " ",
    "Graphics", "--------",                       // 33
    " ",
    "R.Wyle", "Pomba",                            // 36
    " ", " ",
    "Music", "-----",                             // 40
    " ",
    "Kestra", "Marlowick",                        // 43
    " ", " ",
    "Greetings go out to",                        // 47
    " ",
    "Moss Lantern", "Teal Foundry", "Hollowquill", "Saffron Relay",  // 49
    "Pebbledash Unit", "Tinfoil Orchard", "Kilnmark", "Lowtide Signal",
    "Amberwell", "Crooked Meridian", "Velvet Lathe", "Northgale Coders",
    "Paper Comet", "Slatebird", "Marrowfield", "Dustjacket Division",  // 61-64
    " ",
    "We hope to meet you at",                     // 66
    "Copperfield Pixelmoot 2027",
    " ", " ",
    "Coffee was our fourth member",               // 70
    " ",
    "Det Party sucken!",                          // 72
    " ", " ",
    "Fixed Version soon...",                      // 75
    " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ",  // 76-91
    "<E>",
};
// clang-format on

// The index of the first "<E>", or the size of `lines` when there is none.
int countScrollerLines(std::span<const char* const> lines);

// The offset after a drawn frame: back to the start once the offset has
// reached the height of all `lineCount` lines, then one step up.
float nextScrollOffset(float offset, int lineCount);

class EndScroller {
public:
    static constexpr float kLineSpacing = 0.1f;  // normalised units between baselines
    static constexpr float kStep = 0.0005f;      // rise per presented frame

    // Builds the font and scrolls until `status` is non-zero. With no shown
    // line it clears the screen once and returns.
    void run(engine::Engine& engine, const engine::StatusFlags& status,
             std::span<const char* const> lines = kScrollerText);
    void releaseFont() { font_.destroy(); }
    float scrollOffset() const { return scrollOffset_; }

private:
    engine::BitmapFont font_;
    float scrollOffset_ = 0.0f;
};

}  // namespace demo
