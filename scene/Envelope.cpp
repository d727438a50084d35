#include "scene/Envelope.h"

#include <cmath>
#include <limits>

namespace scene {

namespace {

// a / b, or 0 where the keys share a frame and the ratio means nothing.
double ratio(double a, double b) { return b != 0.0 ? a / b : 0.0; }

double hermite(double v0, double v1, double out, double in, double u)
{
    const double u2 = u * u;
    const double u3 = u2 * u;
    return (2 * u3 - 3 * u2 + 1) * v0 + (3 * u2 - 2 * u3) * v1 + (u3 - 2 * u2 + u) * out + (u3 - u2) * in;
}

double cubicBezier(double p0, double p1, double p2, double p3, double s)
{
    const double r = 1.0 - s;
    return r * r * r * p0 + 3 * r * r * s * p1 + 3 * r * s * s * p2 + s * s * s * p3;
}

}  // namespace

float toFloat(double value)
{
    constexpr double kLargest = std::numeric_limits<float>::max();
    return std::isnan(value) ? float(value) : float(std::max(-kLargest, std::min(value, kLargest)));
}

float Envelope::evaluate(float time) const
{
    if (lightWave) return toFloat(evaluateLightWave(time));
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

// The tangent with which the curve leaves key `i` toward key i + 1, by the
// shape of key i, scaled to the span's length.
double Envelope::outgoingTangent(std::size_t i) const
{
    const EnvelopeKey& k0 = keys[i];
    const EnvelopeKey& k1 = keys[i + 1];
    const EnvelopeKey* previous = i > 0 ? &keys[i - 1] : nullptr;
    const auto& p = k0.shapeParameters;
    const double step = double(k1.value) - k0.value;
    const double scale = previous ? ratio(double(k1.frame) - k0.frame, double(k1.frame) - previous->frame) : 1.0;
    switch (k0.shape) {
    case KeyShape::Tcb: {
        const double toPrevious = (1.0 - p[0]) * (1.0 + p[1]) * (1.0 + p[2]);
        const double toNext = (1.0 - p[0]) * (1.0 - p[1]) * (1.0 - p[2]);
        if (!previous) return toNext * step;
        return scale * (toPrevious * (double(k0.value) - previous->value) + toNext * step);
    }
    case KeyShape::Linear: return previous ? scale * (double(k0.value) - previous->value + step) : step;
    case KeyShape::Hermite:
    case KeyShape::Bezier: return p[1];  // a scene file stores the span's own tangents
    case KeyShape::Bezier2D: {
        const double span = double(k1.frame) - k0.frame;
        return std::fabs(p[2]) > 1e-5 ? p[3] * span / p[2] : p[3] * span * 1e5;
    }
    case KeyShape::Stepped: break;
    }
    return 0.0;
}

// The tangent with which the curve reaches key `i` from key i - 1, by the
// shape of key i.
double Envelope::incomingTangent(std::size_t i) const
{
    const EnvelopeKey& k0 = keys[i - 1];
    const EnvelopeKey& k1 = keys[i];
    const EnvelopeKey* next = i + 1 < keys.size() ? &keys[i + 1] : nullptr;
    const auto& p = k1.shapeParameters;
    const double step = double(k1.value) - k0.value;
    const double scale = next ? ratio(double(k1.frame) - k0.frame, double(next->frame) - k0.frame) : 1.0;
    switch (k1.shape) {
    case KeyShape::Tcb: {
        const double fromPrevious = (1.0 - p[0]) * (1.0 - p[1]) * (1.0 + p[2]);
        const double fromNext = (1.0 - p[0]) * (1.0 + p[1]) * (1.0 - p[2]);
        if (!next) return fromPrevious * step;
        return scale * (fromNext * (double(next->value) - k1.value) + fromPrevious * step);
    }
    case KeyShape::Linear: return next ? scale * (double(next->value) - k1.value + step) : step;
    case KeyShape::Hermite:
    case KeyShape::Bezier: return p[0];
    case KeyShape::Bezier2D: {
        const double span = double(k1.frame) - k0.frame;
        return std::fabs(p[0]) > 1e-5 ? p[1] * span / p[0] : p[1] * span * 1e5;
    }
    case KeyShape::Stepped: break;
    }
    return 0.0;
}

// The value inside the span from key `start` to the next, at a time within it.
double Envelope::spanValue(std::size_t start, double time) const
{
    const EnvelopeKey& k0 = keys[start];
    const EnvelopeKey& k1 = keys[start + 1];
    if (!(time > k0.frame)) return k0.value;
    if (!(time < k1.frame)) return k1.value;
    const double u = (time - k0.frame) / (double(k1.frame) - k0.frame);
    switch (k1.shape) {
    case KeyShape::Tcb:
    case KeyShape::Hermite:
    case KeyShape::Bezier: return hermite(k0.value, k1.value, outgoingTangent(start), incomingTangent(start + 1), u);
    case KeyShape::Linear: return k0.value + u * (double(k1.value) - k0.value);
    case KeyShape::Stepped: return k0.value;
    case KeyShape::Bezier2D: break;
    }
    // A curve through two handles in (frame, value): the parameter whose
    // frame is `time` is found by halving (the frames rise along the span),
    // then its value is taken. A key of another shape lends its outgoing
    // tangent as a handle a third of the way along.
    const double x0 = k0.frame, x3 = k1.frame;
    const double y0 = k0.value, y3 = k1.value;
    const bool handled = k0.shape == KeyShape::Bezier2D;
    const double x1 = handled ? x0 + k0.shapeParameters[2] : x0 + (x3 - x0) / 3.0;
    const double y1 = handled ? y0 + k0.shapeParameters[3] : y0 + outgoingTangent(start) / 3.0;
    const double x2 = x3 + k1.shapeParameters[0];
    const double y2 = y3 + k1.shapeParameters[1];
    double low = 0.0, high = 1.0;
    for (int step = 0; step < 48; ++step) {
        const double middle = 0.5 * (low + high);
        (cubicBezier(x0, x1, x2, x3, middle) < time ? low : high) = middle;
    }
    return cubicBezier(y0, y1, y2, y3, 0.5 * (low + high));
}

double Envelope::evaluateLightWave(double time) const
{
    if (keys.empty()) return 0.0;
    const EnvelopeKey& first = keys.front();
    const EnvelopeKey& last = keys.back();
    if (keys.size() == 1) return first.value;
    double offset = 0.0;
    const bool early = time < first.frame;
    if (early || time > last.frame) {
        const EndBehavior behavior = early ? before : after;
        switch (behavior) {
        case EndBehavior::Reset: return 0.0;
        case EndBehavior::Constant: return early ? first.value : last.value;
        case EndBehavior::Linear: {
            const std::size_t n = keys.size();
            if (early)
                return first.value +
                       ratio(outgoingTangent(0), double(keys[1].frame) - first.frame) * (time - first.frame);
            return last.value +
                   ratio(incomingTangent(n - 1), double(last.frame) - keys[n - 2].frame) * (time - last.frame);
        }
        case EndBehavior::Repeat:
        case EndBehavior::Oscillate:
        case EndBehavior::OffsetRepeat: {
            const double length = double(last.frame) - first.frame;
            if (!(length > 0.0) || !std::isfinite(time)) return early ? first.value : last.value;
            const double cycles = std::floor((time - first.frame) / length);
            time -= cycles * length;
            if (behavior == EndBehavior::Oscillate && std::fmod(std::fabs(cycles), 2.0) == 1.0)
                time = double(first.frame) + last.frame - time;
            if (behavior == EndBehavior::OffsetRepeat) offset = cycles * (double(last.value) - first.value);
            break;
        }
        }
    }
    std::size_t start = 0;
    while (start + 2 < keys.size() && time > keys[start + 1].frame) ++start;
    return spanValue(start, time) + offset;
}

}  // namespace scene
