// A keyframed channel of a scene item: its keys in file (frame) order and
// the value at any time. Created by the scene parser with its final number
// of zeroed keys, filled in place, owned by the scene; read by the animator.
#pragma once

#include <cstdint>
#include <vector>

namespace scene {

struct EnvelopeKey {
    float frame = 0.0f;         // scene frames (the file's seconds times frames per second)
    float linear = 0.0f;        // 1.0: straight span to the next key
    float tangent = 0.0f;       // used where the key is not the envelope's last
    float finalTangent = 0.0f;  // used where the key is the last one and ends a span
    float value = 0.0f;
};

class Envelope {
public:
    explicit Envelope(std::int32_t keyCount) : keys(keyCount > 0 ? std::size_t(keyCount) : 0) {}

    std::int32_t keyCount() const { return std::int32_t(keys.size()); }

    // The value at `time` (scene frames): the last key's value from its frame
    // on, the first key's value before the first key, 0 without keys; in
    // between linear or cubic Hermite by the span's first key.
    float evaluate(float time) const;

    // Never resized after creation: keys are filled in place.
    std::vector<EnvelopeKey> keys;
};

inline float evaluate(const Envelope* envelope, float time) { return envelope ? envelope->evaluate(time) : 0.0f; }

}  // namespace scene
