// The set-up the 2D overlays share (bitmap text, picture quads, the fade
// quad): drawn in normalised device coordinates of the current viewport over
// whatever the scene left in the matrices. Called by their draw functions.
#pragma once

namespace engine {

// Lighting and face culling off, identity model-view, an identity
// projection pushed over the current one.
void beginScreenOverlay();
// Pops the projection, selects the model-view and turns lighting back on.
void endScreenOverlay();

}  // namespace engine
