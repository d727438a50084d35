// Envelope evaluation: holding before the first and after the last key, the
// linear and Hermite spans, which tangent an end key contributes.
#include "scene/Envelope.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

scene::Envelope envelope(std::vector<scene::EnvelopeKey> keys)
{
    // The count passed here only satisfies the constructor: the next line replaces the whole key
    // array, so the two sizes agree.
    scene::Envelope result(std::int32_t(keys.size()));
    result.keys = std::move(keys);
    return result;
}

// Parameters are ordered for the tests, not as the struct lays them out. The braces below fill
// EnvelopeKey by position, so a reordering of its fields must be mirrored there.
scene::EnvelopeKey key(float frame, float value, float linear = 0.0f, float tangent = 0.0f, float finalTangent = 0.0f)
{
    return {frame, linear, tangent, finalTangent, value};
}

}  // namespace

TEST(Envelope, SingleKeyHoldsItsValueBeforeAtAndAfterIt)
{
    const scene::Envelope e = envelope({key(10, 4.5f)});
    for (float time : {-100.0f, 0.0f, 10.0f, 11.0f, 1e9f}) EXPECT_EQ(e.evaluate(time), 4.5f) << time;
}

TEST(Envelope, NoKeysReadsZero)
{
    EXPECT_EQ(scene::Envelope(0).evaluate(0.0f), 0.0f);
    // A negative count must behave like an empty envelope.
    EXPECT_EQ(scene::Envelope(-5).evaluate(12.0f), 0.0f);
    EXPECT_EQ(scene::evaluate(nullptr, 3.0f), 0.0f);
}

TEST(Envelope, KeyTimesGiveExactValuesAndTheLastIsHeldForEver)
{
    const scene::Envelope e = envelope({key(0, 1.0f), key(10, 7.0f), key(20, -3.0f)});
    EXPECT_EQ(e.evaluate(0.0f), 1.0f);
    EXPECT_EQ(e.evaluate(10.0f), 7.0f);
    EXPECT_EQ(e.evaluate(20.0f), -3.0f);
    EXPECT_EQ(e.evaluate(5000.0f), -3.0f);
}

TEST(Envelope, TimeBeforeTheFirstKeyHoldsTheFirstValue)
{
    const scene::Envelope e = envelope({key(5, 2.0f), key(10, 8.0f)});
    // Extending the cubic back to frame 4 (u = -0.2) would give 2.816, so an exact 2 proves the
    // hold.
    EXPECT_EQ(e.evaluate(4.0f), 2.0f);
    EXPECT_EQ(e.evaluate(-1e6f), 2.0f);
}

TEST(Envelope, HermiteSpanWithZeroTangentsEases)
{
    const scene::Envelope e = envelope({key(0, 0.0f), key(30, 10.0f)});
    EXPECT_FLOAT_EQ(e.evaluate(15.0f), 5.0f);
    // u = 7.5 / 30 = 0.25, and 3u^2 - 2u^3 = 0.15625 of the rise of 10.
    EXPECT_FLOAT_EQ(e.evaluate(7.5f), 1.5625f);
}

TEST(Envelope, LinearSpanIsDecidedByItsFirstKey)
{
    EXPECT_FLOAT_EQ(envelope({key(0, 0.0f, 1.0f), key(30, 10.0f)}).evaluate(7.5f), 2.5f);
    // A linear end key does not make the span before it linear.
    EXPECT_FLOAT_EQ(envelope({key(0, 0.0f), key(30, 10.0f, 1.0f)}).evaluate(7.5f), 1.5625f);
}

TEST(Envelope, EndKeyContributesItsTangentUnlessItIsTheLastKey)
{
    // At u = 0.5: h10 = 0.125, h11 = -0.125.
    const float middle = 0.5f * (0.0f + 10.0f);
    // The end key carries two different tangents, 100 and 8, so the result shows which one was
    // read: 4.5 here, -7 once a third key follows. Tangents count as they are, not scaled by the
    // 30-frame span.
    const scene::Envelope endIsLast = envelope({key(0, 0.0f, 0.0f, 4.0f), key(30, 10.0f, 0.0f, 100.0f, 8.0f)});
    EXPECT_FLOAT_EQ(endIsLast.evaluate(15.0f), middle + 0.125f * 4.0f - 0.125f * 8.0f);
    const scene::Envelope endIsInner =
        envelope({key(0, 0.0f, 0.0f, 4.0f), key(30, 10.0f, 0.0f, 100.0f, 8.0f), key(60, 10.0f)});
    EXPECT_FLOAT_EQ(endIsInner.evaluate(15.0f), middle + 0.125f * 4.0f - 0.125f * 100.0f);
}

TEST(Envelope, TrailingZeroedKeysReadZeroFromFrameZeroOn)
{
    // A block that filled fewer keys than the envelope was created with.
    const scene::Envelope e = envelope({key(0, 6.0f), key(0, 0.0f), key(0, 0.0f)});
    // With three keys on frame 0 the last one wins, so the 6 is not seen even at time 0.
    EXPECT_EQ(e.evaluate(0.0f), 0.0f);
    EXPECT_EQ(e.evaluate(25.0f), 0.0f);
}

TEST(Envelope, KeysOutOfOrderGiveFiniteValues)
{
    const scene::Envelope e = envelope({key(20, 1.0f), key(10, 2.0f), key(30, 3.0f), key(0, 4.0f)});
    // Steps of 0.5 are exact in binary, so the loop lands on every key's frame as well as between
    // and outside them.
    for (float time = -5.0f; time < 40.0f; time += 0.5f) {
        const float value = e.evaluate(time);
        EXPECT_TRUE(std::isfinite(value)) << time;
    }
}
