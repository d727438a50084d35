#include "scene/Envelope.h"

namespace scene {

float Envelope::evaluate(float time) const
{
    if (keys.empty()) return 0.0f;
    std::size_t start = keys.size() - 1;
    if (!(time < keys[start].frame)) return keys[start].value;
    // Walk back from the last key to the last key at or before the time.
    while (start > 0 && time < keys[start].frame) --start;
    if (time < keys[start].frame) return keys[0].value;  // before the first key: hold it
    const EnvelopeKey& k0 = keys[start];
    const EnvelopeKey& k1 = keys[start + 1];
    const float u = (time - k0.frame) / (k1.frame - k0.frame);
    if (k0.linear != 0.0f) return k0.value + u * (k1.value - k0.value);
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float h00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    const float h01 = 3.0f * u2 - 2.0f * u3;
    const float h10 = u3 - 2.0f * u2 + u;
    const float h11 = u3 - u2;
    const bool endIsLast = start + 2 == keys.size();
    const float t1 = endIsLast ? k1.finalTangent : k1.tangent;
    return h00 * k0.value + h01 * k1.value + h10 * k0.tangent + h11 * t1;
}

}  // namespace scene
