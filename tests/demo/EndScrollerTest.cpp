/*
 * Checks the end scroller's text table, its line count and the stepping of its offset through
 * plain function calls, with no window or GL context. The count proved for the real table, 92, is
 * the one the offset checks pass in. These expect a wrap at 9.2, which is 0.1 for each line.
 */
#include "demo/internal/EndScroller.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(EndScroller, TableHas92ShownLinesWithTheCreditsInPlace)
{
    EXPECT_EQ(demo::countScrollerLines(demo::kScrollerText), 92);
    EXPECT_STREQ(demo::kScrollerText.back(), "<E>");
    const struct {
        int line;
        const char* text;
    } fixed[] = {{17, "You just saw the demo"},
                 {19, "-> Sorvanel <-"},
                 {23, "Done at the Partyplace in"},
                 {27, "Code"},
                 {30, "Marlowick"},
                 {33, "Graphics"},
                 {37, "Pomba"},
                 {40, "Music"},
                 {44, "Marlowick"},
                 {47, "Greetings go out to"},
                 {66, "We hope to meet you at"},
                 {72, "Det Party sucken!"},
                 {75, "Fixed Version soon..."}};
    for (const auto& f : fixed) EXPECT_STREQ(demo::kScrollerText[static_cast<size_t>(f.line)], f.text) << f.line;
    // Every other shown line is empty: " ".
    std::set<int> text = {17, 19, 21, 23, 24, 27, 28, 30, 33, 34, 36, 37, 40, 41, 43, 44, 47, 66, 67, 70, 72, 75};
    // The 16 greeting lines are only required not to be blank; their wording is left open.
    for (int greeting = 49; greeting <= 64; ++greeting) text.insert(greeting);
    for (int j = 0; j < 92; ++j) {
        // Building a std::string from a null pointer is undefined, so this must stop the test
        // first.
        ASSERT_NE(demo::kScrollerText[static_cast<size_t>(j)], nullptr) << j;
        // Fails both ways: for text on a line meant to be blank, and for a blank where text
        // belongs.
        EXPECT_EQ(std::string(demo::kScrollerText[static_cast<size_t>(j)]) != " ", text.count(j) == 1) << j;
    }
}

TEST(EndScroller, CountStopsAtTheFirstEndMark)
{
    const char* const endFirst[] = {"<E>", "Code"};
    const char* const twoThenEnd[] = {"a", " ", "<E>", "b", "<E>"};
    // Neither a trailing space nor a lower-case letter makes an end mark, so the count runs to the
    // end of the array.
    const char* const noEnd[] = {"a", "<E> ", "<e>"};
    EXPECT_EQ(demo::countScrollerLines(endFirst), 0);
    EXPECT_EQ(demo::countScrollerLines(twoThenEnd), 2);
    EXPECT_EQ(demo::countScrollerLines(noEnd), 3);
    EXPECT_EQ(demo::countScrollerLines({}), 0);
}

TEST(EndScroller, OffsetRisesOneStepPerFrameAndWrapsAfterReachingTheTextHeight)
{
    EXPECT_FLOAT_EQ(demo::nextScrollOffset(0.0f, 92), 0.0005f);
    EXPECT_FLOAT_EQ(demo::nextScrollOffset(9.1f, 92), 9.1005f);
    // The wrap restarts at one step, not at zero, and carries no excess over: 12.0 gives the same
    // result.
    EXPECT_EQ(demo::nextScrollOffset(9.2f, 92), 0.0005f);  // drawn at 9.2, the next frame at 0.0005
    EXPECT_EQ(demo::nextScrollOffset(12.0f, 92), 0.0005f);

    // Stepped from the start, the last frame before the wrap is drawn at 9.2
    // (within one step of float drift), 18400 frames in.
    float offset = 0.0f;
    int frames = 0;
    // The next offset is smaller than the current one only at the wrap, which ends the loop. 9.2 /
    // 0.0005 gives the 18400 frames.
    while (demo::nextScrollOffset(offset, 92) > offset) {
        offset = demo::nextScrollOffset(offset, 92);
        ++frames;
    }
    EXPECT_NEAR(offset, 9.2f, 0.0005f);
    EXPECT_NEAR(frames, 18400, 2);
}

}  // namespace
