// The tracker modules of the content set; called by the content set.
#pragma once

#include "formats/Module.h"

namespace content {

// Rows of the title music's accent patterns (orders 5 to 8) that the title
// part cuts to.
inline constexpr int TitleCueRows[] = {0, 10, 16, 19, 22, 26, 32, 42, 48, 54, 58};
// The title music's channel that plays the accent stabs.
inline constexpr int TitleAccentChannel = 9;

formats::Song titleSong();     // intro_two.mo3 (Impulse Tracker data)
formats::Song mainSong();      // Mukke.it
formats::Song scrollerSong();  // scroller.s3m
formats::Song vantleSong();    // vantle.it

}  // namespace content
