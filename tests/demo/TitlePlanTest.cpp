// What the title part and the closing scene do in a frame, decided from the
// module position and the clock: cuts, fades, the logo's windows and shape.
#include "demo/internal/CaveScenePart.h"
#include "demo/internal/TitlePart.h"

#include <gtest/gtest.h>

namespace {

struct PlanCase {
    const char* what;
    int order, row;
    float t;
    bool cueModeBefore;
    // expected
    bool over, cut;
    float cutFrame, overlayAlpha;
    int volume;
    bool zoomIn, zoomOut, cueModeAfter;
};

constexpr PlanCase kCases[] = {
    {"fade-in halfway", 0, 0, 50, false, false, false, 0, 0.5f, -1, false, false, false},
    {"fade-in starts black", 0, 0, 0, false, false, false, 0, 1.0f, -1, false, false, false},
    {"after the fade-in", 1, 3, 150, false, false, false, 0, -1, -1, false, false, false},
    {"logo zooms in", 2, 0, 280, false, false, false, 0, -1, -1, true, false, false},
    {"both zooms meet", 3, 0, 450, false, false, false, 0, -1, -1, true, true, false},
    {"zoom-out holds", 4, 0, 600, false, false, false, 0, -1, -1, false, true, false},
    {"after the logo", 4, 0, 681, false, false, false, 0, -1, -1, false, false, false},
    {"order 5 starts the cues", 5, 0, 150, false, false, true, 400, -1, -1, false, false, true},
    {"no opening once cued", 5, 1, 300, true, false, false, 0, -1, -1, false, false, true},
    {"cut on a cue row", 6, 16, 900, true, false, true, 1300, -1, -1, false, false, true},
    {"last cue row", 8, 58, 900, true, false, true, 600, -1, -1, false, false, true},
    {"row between cues plays on", 7, 17, 900, true, false, false, 0, -1, -1, false, false, true},
    {"fade halfway", 9, 32, 900, true, false, false, 0, 0.5f, 50, false, false, true},
    {"fade starts", 9, 0, 900, true, false, false, 0, 0.0f, 100, false, false, true},
    {"end order", 10, 0, 900, true, true, false, 0, -1, -1, false, false, true},
    {"order 10 before any cue is not the end", 10, 0, 30, false, false, false, 0, 0.7f, -1, false, false, false},
};

}  // namespace

TEST(TitlePlan, FollowsTheClockThenTheMusic)
{
    for (const PlanCase& c : kCases) {
        SCOPED_TRACE(c.what);
        bool cueMode = c.cueModeBefore;
        const demo::TitleFrame frame = demo::planTitleFrame(c.order, c.row, c.t, cueMode);
        EXPECT_EQ(frame.over, c.over);
        EXPECT_EQ(frame.cut, c.cut);
        if (c.cut) {
            EXPECT_EQ(frame.cutFrame, c.cutFrame);
        }
        EXPECT_NEAR(frame.overlayAlpha, c.overlayAlpha, 1e-5f);
        EXPECT_EQ(frame.volume, c.volume);
        EXPECT_EQ(frame.zoomIn, c.zoomIn);
        EXPECT_EQ(frame.zoomOut, c.zoomOut);
        EXPECT_EQ(cueMode, c.cueModeAfter);
    }
}

TEST(TitlePlan, LogoWobblesBetweenItsEndShapes)
{
    const demo::LogoShape start = demo::logoShape(0.0f), middle = demo::logoShape(60.5f), end = demo::logoShape(121.0f);
    EXPECT_NEAR(start.width, 0.860f, 1e-3f);
    EXPECT_NEAR(start.height, 1.480f, 1e-3f);
    EXPECT_EQ(start.alpha, 0.0f);
    EXPECT_NEAR(middle.width, 0.788f, 1e-3f);
    EXPECT_NEAR(middle.height, 0.547f, 1e-3f);
    EXPECT_NEAR(middle.alpha, 0.5f, 1e-6f);
    EXPECT_NEAR(end.width, 1.458f, 1e-3f);
    EXPECT_NEAR(end.height, 1.200f, 1e-3f);
    EXPECT_NEAR(end.alpha, 1.0f, 1e-6f);
    EXPECT_NEAR(demo::logoShape(60.0f).alpha, 0.496f, 1e-3f);
}

TEST(ClosingFadeTest, DarkensAndQuietensOverTheLast200Frames)
{
    EXPECT_FALSE(demo::closingFade(700.0f, 900.0f).active);
    EXPECT_FALSE(demo::closingFade(100.0f, 900.0f).active);
    const demo::ClosingFade half = demo::closingFade(800.0f, 900.0f);
    EXPECT_TRUE(half.active);
    EXPECT_NEAR(half.alpha, 0.5f, 1e-5f);
    EXPECT_EQ(half.volume, 50);
    const demo::ClosingFade nearEnd = demo::closingFade(899.0f, 900.0f);
    EXPECT_NEAR(nearEnd.alpha, 0.995f, 1e-5f);
    EXPECT_EQ(nearEnd.volume, 0);
}
