// A keyframed channel of a scene item: its keys in file (frame) order and
// the value at any time. Created by the scene parser with its final number
// of zeroed keys, filled in place, owned by the scene; read by the animator.
// A scene read by the demo's rules evaluates its keys the demo's way; one
// read by LightWave's rules carries each key's span shape and the channel's
// behaviour before and after its keys, and evaluates them as LightWave does.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace scene {

// How the span that ends at a key is drawn (the scene file's span type).
enum class KeyShape : std::uint8_t { Tcb, Hermite, Bezier, Linear, Stepped, Bezier2D };
// What a channel does before its first key and after its last.
enum class EndBehavior : std::uint8_t { Reset, Constant, Repeat, Oscillate, OffsetRepeat, Linear };

struct EnvelopeKey {
    float frame = 0.0f;         // scene frames (the file's seconds times frames per second)
    float linear = 0.0f;        // 1.0: straight span to the next key
    float tangent = 0.0f;       // used where the key is not the envelope's last
    float finalTangent = 0.0f;  // used where the key is the last one and ends a span
    float value = 0.0f;
    // LightWave's rules only: the shape of the span ending here, and its
    // numbers: tension, continuity, bias (Tcb); incoming and outgoing
    // tangents (Hermite, Bezier); the incoming and outgoing handles as
    // (frames, value) offsets (Bezier2D).
    KeyShape shape = KeyShape::Tcb;
    std::array<float, 4> shapeParameters{};
};

class Envelope {
public:
    explicit Envelope(std::int32_t keyCount) : keys(keyCount > 0 ? std::size_t(keyCount) : 0) {}

    std::int32_t keyCount() const { return std::int32_t(keys.size()); }

    // The value at `time` (scene frames). The demo's rules: the last key's
    // value from its frame on, the first key's value before the first key,
    // 0 without keys; in between linear or cubic Hermite by the span's first
    // key. LightWave's rules: each span by the shape of its closing key, and
    // the behaviours outside the keys.
    float evaluate(float time) const;

    // Never resized after creation: keys are filled in place.
    std::vector<EnvelopeKey> keys;
    bool lightWave = false;
    EndBehavior before = EndBehavior::Constant;
    EndBehavior after = EndBehavior::Constant;

private:
    double evaluateLightWave(double time) const;
    double spanValue(std::size_t start, double time) const;
    double outgoingTangent(std::size_t key) const;
    double incomingTangent(std::size_t key) const;
};

inline float evaluate(const Envelope* envelope, float time) { return envelope ? envelope->evaluate(time) : 0.0f; }

// A double as the nearest float, the largest float for what lies beyond it.
float toFloat(double value);
// The same with a value for a missing envelope (a scale channel the file
// does not give is 1).
inline float evaluate(const Envelope* envelope, float time, float missing)
{
    return envelope ? envelope->evaluate(time) : missing;
}

}  // namespace scene
