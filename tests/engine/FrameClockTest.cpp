/*
 * Checks how the frame clock turns a millisecond counter into demo time units. The tests move the
 * counter by hand and tick once per frame, so elapsed times are exact and no real time passes.
 */
#include "engine/FrameClock.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A frame clock reading a millisecond counter the test moves by hand.
struct ManualClock {
    std::uint32_t ms = 0;
    engine::FrameClock clock;

    explicit ManualClock(std::uint32_t startMs = 0) : ms(startMs)
    {
        // The source captures this object's address, so a ManualClock must not be copied or moved.
        clock.setSource([this] { return ms; });
        clock.start(30);
        clock.reset();
    }

    void frame(std::uint32_t elapsed)
    {
        ms += elapsed;
        clock.tick();
    }
};

TEST(FrameClock, UnitIsThirtyThreeWholeMilliseconds)
{
    ManualClock manual;
    EXPECT_EQ(manual.clock.msPerUnit(), 33);
    // However the second is split, 1000 ms at 33 ms a unit gives about 30.3 units.
    for (int i = 0; i < 100; ++i) manual.frame(10);  // one second in 100 frames
    EXPECT_NEAR(manual.clock.time(), 1000.0 / 33.0, 1e-9);

    ManualClock coarse;
    for (int i = 0; i < 4; ++i) coarse.frame(250);  // the same second in 4 frames
    EXPECT_NEAR(coarse.clock.time(), 1000.0 / 33.0, 1e-9);
}

TEST(FrameClock, FractionsOfAUnitAccumulate)
{
    ManualClock manual;
    manual.frame(10);
    EXPECT_NEAR(manual.clock.time(), 10.0 / 33.0, 1e-12);
}

TEST(FrameClock, ResetSkipsTheTimeSpentLoading)
{
    ManualClock manual;
    manual.frame(66);
    const double before = manual.clock.time();
    // The counter moves without a tick; the reset then takes the new reading as its base, so only
    // the 20 ms after it count.
    manual.ms += 5000;  // a long load
    manual.clock.reset();
    manual.frame(20);
    EXPECT_NEAR(manual.clock.time(), before + 20.0 / 33.0, 1e-12);
}

TEST(FrameClock, SetTimeThenOneUnit)
{
    ManualClock manual;
    manual.clock.setTime(1300);
    manual.frame(33);
    EXPECT_DOUBLE_EQ(manual.clock.time(), 1301.0);
}

TEST(FrameClock, CounterWrapStillGivesTheElapsedTime)
{
    ManualClock manual(0xFFFFFFF0u);
    // 0xFFFFFFF0 plus 0x20 wraps to 0x10, and the unsigned difference is still 32 ms.
    manual.frame(0x20);  // the counter wraps past zero
    EXPECT_NEAR(manual.clock.time(), 32.0 / 33.0, 1e-12);
}

TEST(FrameClock, RatesWithoutAWholeMillisecondUnitStayUsable)
{
    // Rate 0 falls back to 33 ms, 1000 / 5000 would truncate to 0 and is held at 1, and 1000 / 60
    // truncates to 16.
    engine::FrameClock clock;
    clock.start(0);
    EXPECT_EQ(clock.msPerUnit(), 33);
    clock.start(5000);
    EXPECT_EQ(clock.msPerUnit(), 1);
    clock.start(60);
    EXPECT_EQ(clock.msPerUnit(), 16);
}

}  // namespace
