// Where the items of a scene read by LightWave's rules stand at a frame:
// each item's axes with its parents applied (a child hangs on its parent's
// pivot), its pivot taken off for the object's points, and aiming at its
// target. In the scene file's own (left-handed) coordinates. Used by the
// scene's render and by lwinfo.
#pragma once

#include <array>
#include <vector>

namespace scene {

class Scene;

// Column-major 4 x 4.
using Matrix = std::array<double, 16>;

struct ItemPlacement {
    Matrix frame{};                    // the item's axes: what its children hang on
    Matrix mesh{};                     // where the object's points go (the pivot taken off)
    std::array<double, 3> position{};  // the place of the item's pivot
};

// One placement per item of `scene.items`, at `frame` (scene frames). A
// parent or target that leads back to the item is passed over.
std::vector<ItemPlacement> placeItems(const Scene& scene, float frame);

// The same matrix in GL's right-handed coordinates (z mirrored), as floats.
std::array<float, 16> mirroredForGl(const Matrix& matrix);

}  // namespace scene
