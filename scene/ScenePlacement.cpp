#include "scene/ScenePlacement.h"

#include "gl/Matrix4.h"
#include "scene/Scene.h"

#include <cmath>

namespace scene {

namespace {

using gl::multiply;
using gl::scaling;
using gl::translation;

// LightWave's turn: bank about z first, then pitch about x, then heading
// about y. A positive heading turns +z toward +x, a positive pitch toward -y.
Matrix rotation(double heading, double pitch, double bank)
{
    const double ch = std::cos(heading), sh = std::sin(heading);
    const double cp = std::cos(pitch), sp = std::sin(pitch);
    const double cb = std::cos(bank), sb = std::sin(bank);
    const Matrix y = {ch, 0, -sh, 0, 0, 1, 0, 0, sh, 0, ch, 0, 0, 0, 0, 1};
    const Matrix x = {1, 0, 0, 0, 0, cp, sp, 0, 0, -sp, cp, 0, 0, 0, 0, 1};
    const Matrix z = {cb, sb, 0, 0, -sb, cb, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    return multiply(y, multiply(x, z));
}

class Placer {
public:
    Placer(const Scene& scene, float frame)
        : items_(scene.items), frame_(frame), placed_(items_.size()), state_(items_.size(), State::Open)
    {
    }

    std::vector<ItemPlacement> run()
    {
        for (std::size_t i = 0; i < items_.size(); ++i) place(i, 0);
        return std::move(placed_);
    }

private:
    enum class State { Open, Busy, Done };
    static constexpr int kMaxDepth = 200;

    double channel(const SceneItem& item, int index, double missing) const
    {
        return evaluate(item.channels[std::size_t(index)], frame_, float(missing));
    }

    // The placement of item `i`; an item met again while its own placement
    // is under way (a loop of parents or targets), or deeper than any scene
    // nests its items, counts as unplaced.
    const ItemPlacement* place(std::size_t i, int depth)
    {
        if (state_[i] == State::Done) return &placed_[i];
        if (state_[i] == State::Busy || depth > kMaxDepth) return nullptr;
        state_[i] = State::Busy;
        const SceneItem& item = items_[i];
        const ItemPlacement* parent = item.parent >= 0 ? place(std::size_t(item.parent), depth + 1) : nullptr;
        const Matrix scale = scaling(channel(item, SceneItem::ScaleX, 1), channel(item, SceneItem::ScaleY, 1),
                                     channel(item, SceneItem::ScaleZ, 1));
        const Matrix pivotTurn = rotation(item.pivotRotation[0], item.pivotRotation[1], item.pivotRotation[2]);
        const Matrix local = multiply(translation(channel(item, SceneItem::PosX, 0), channel(item, SceneItem::PosY, 0),
                                                  channel(item, SceneItem::PosZ, 0)),
                                      multiply(pivotTurn, multiply(rotation(channel(item, SceneItem::Heading, 0),
                                                                            channel(item, SceneItem::Pitch, 0),
                                                                            channel(item, SceneItem::Bank, 0)),
                                                                   scale)));
        ItemPlacement& out = placed_[i];
        out.frame = parent ? multiply(parent->frame, local) : local;
        if (item.target >= 0) {
            if (const ItemPlacement* target = place(std::size_t(item.target), depth + 1)) {
                // Aimed: heading and pitch point the item's +z at the target.
                const double dx = target->frame[12] - out.frame[12];
                const double dy = target->frame[13] - out.frame[13];
                const double dz = target->frame[14] - out.frame[14];
                const double heading = std::atan2(dx, dz);
                const double pitch = std::atan2(-dy, std::hypot(dx, dz));
                out.frame = multiply(translation(out.frame[12], out.frame[13], out.frame[14]),
                                     multiply(rotation(heading, pitch, channel(item, SceneItem::Bank, 0)), scale));
            }
        }
        // A pivot rotation is the item's starting turn, which its own turn
        // follows; it turns the points and the children with it.
        out.mesh =
            multiply(out.frame, translation(-item.pivotPosition[0], -item.pivotPosition[1], -item.pivotPosition[2]));
        out.position = {out.frame[12], out.frame[13], out.frame[14]};
        state_[i] = State::Done;
        return &out;
    }

    const std::vector<SceneItem>& items_;
    float frame_;
    std::vector<ItemPlacement> placed_;
    std::vector<State> state_;
};

}  // namespace

std::vector<ItemPlacement> placeItems(const Scene& scene, float frame) { return Placer(scene, frame).run(); }

std::array<float, 16> mirroredForGl(const Matrix& matrix)
{
    std::array<float, 16> out{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            const double value = matrix[std::size_t(c * 4 + r)];
            out[std::size_t(c * 4 + r)] = toFloat((r == 2) != (c == 2) ? -value : value);
        }
    }
    return out;
}

}  // namespace scene
