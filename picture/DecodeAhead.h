// Pictures decoded before they are uploaded, on threads other than the render
// thread: the demo decodes its picture entries as the pack loads, before the
// GL context exists, and Picture::loadFromEntry takes an entry's picture from
// here instead of decoding it again. Any thread.
#pragma once

#include "pack/PackEntry.h"

namespace picture {

// Decodes the picture in `entry` on the calling thread and keeps it for the
// entry's Picture::loadFromEntry calls until dropped. A picture that does
// not decode is not kept: its load decodes it again and says why.
void decodeAhead(const pack::PackEntry& entry);

// Drops every picture decoded ahead that no load has taken.
void dropDecodedAhead();

}  // namespace picture
