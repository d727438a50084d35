// The translucent black quad the title part and the closing scene fade the
// picture with, drawn over the current viewport.
#pragma once

namespace demo {

// Covers the viewport (the 16:9 band the scene camera set) with black at
// `alpha`, blended over what is there; lighting stays on afterwards.
void drawBlackOverlay(float alpha);

}  // namespace demo
