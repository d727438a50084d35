#include "demo/internal/StoryIntroPart.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Expected {
    std::string text;
    float x;
    float grey;
};

TEST(StoryIntro, LinesFollowTheStoryTable)
{
    const std::string first = "In the beginning there was a Pixel";
    const std::string lonely = "he was very very lonely";
    const std::string girl = "but one day he met a girl";
    const std::string baby = "together they had a baby";
    const std::string triangle = "the three of them made a triangle...";
    const struct {
        float t;
        std::vector<Expected> lines;
    } cases[] = {
        {0.0f, {{first, -0.5f, 1.0f}}},
        {149.9f, {{first, -0.5f, 1.0f}}},
        {150.0f, {{first, -0.5f, 1.0f}, {lonely, -0.34f, 1.0f}}},
        {200.0f, {{lonely, -0.34f, 1.0f}}},
        {300.0f, {{lonely, -0.34f, 1.0f}, {girl, -0.38f, 1.0f}}},
        {450.0f, {{girl, -0.38f, 1.0f}, {baby, -0.36f, 1.0f}}},
        {600.0f, {{baby, -0.36f, 1.0f}, {triangle, -0.52f, 1.0f}}},
        {700.0f, {{triangle, -0.52f, 1.0f}}},
        {750.0f, {{triangle, -0.52f, 1.0f}, {triangle, -0.52f, 1.0f}}},
        {785.0f, {{triangle, -0.52f, 0.5f}}},
        {820.0f, {{triangle, -0.52f, 0.0f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const std::vector<demo::StoryLine> lines = demo::storyLinesAt(c.t);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].text, c.lines[i].text);
            EXPECT_EQ(lines[i].x, c.lines[i].x);
            EXPECT_NEAR(lines[i].grey, c.lines[i].grey, 1e-5f);
        }
    }
}

}  // namespace
