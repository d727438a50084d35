#include "demo/internal/StoryIntroPart.h"

#include "gl/Gl.h"
#include "pack/ResourcePack.h"

#include <limits>

namespace demo {

namespace {

struct StoryRow {
    float from;  // the row is shown for from <= t <= to
    float to;
    const char* text;
    float x;
    bool fades;  // grey from white at kFadeStart to black at the part's end
};

constexpr float kFadeStart = 750.0f;
constexpr float kFadePerUnit = 0.014285714f;  // 1/70: black at 820
constexpr float kAlways = std::numeric_limits<float>::infinity();

constexpr StoryRow kStory[] = {
    {-kAlways, 150.0f, "In the beginning there was a Pixel", -0.5f, false},
    {150.0f, 300.0f, "he was very very lonely", -0.34f, false},
    {300.0f, 450.0f, "but one day he met a girl", -0.38f, false},
    {450.0f, 600.0f, "together they had a baby", -0.36f, false},
    {600.0f, 750.0f, "the three of them made a triangle...", -0.52f, false},
    {kFadeStart, kAlways, "the three of them made a triangle...", -0.52f, true},
};

}  // namespace

std::vector<StoryLine> storyLinesAt(float t)
{
    std::vector<StoryLine> lines;
    for (const StoryRow& row : kStory) {
        if (t < row.from || t > row.to) continue;
        const float grey = row.fades ? 1.0f - (t - kFadeStart) * kFadePerUnit : 1.0f;
        lines.push_back({row.text, row.x, grey});
    }
    return lines;
}

bool StoryIntroPart::load(const pack::ResourcePack& pack, engine::Engine& engine)
{
    player_.load(pack.find("Intro_One.mp3"));
    font_.create(engine, "Arial");
    return true;
}

void StoryIntroPart::draw(float t)
{
    for (const StoryLine& line : storyLinesAt(t)) {
        gl::Color4f(line.grey, line.grey, line.grey, 1.0f);
        font_.drawText(line.x, 0.0f, "%s", line.text);
    }
}

}  // namespace demo
