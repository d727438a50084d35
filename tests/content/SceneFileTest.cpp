// Text form of the generated scenes: CR LF lines the scene reader can take,
// objects and layers that exist, envelope blocks with the key counts they
// announce, and frame ranges long enough for the parts that play them.
#include "tests/content/ContentFixture.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace {

// Returns the lines without their CR LF. Reading stops at the first line that ends otherwise,
// clearing crlf but keeping the lines before it; an unterminated last line counts as such a
// failure.
std::vector<std::string> sceneLines(const std::string& name, bool& crlf)
{
    const formats::Bytes data = readContentFile(name);
    const std::string text(data.begin(), data.end());
    std::vector<std::string> lines;
    crlf = true;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // The end == at test catches a bare LF and keeps end - 1 from underflowing at the start of
        // the text. For "ab" with CR LF, end is 3, the line is two characters long and the next
        // starts at 4.
        if (end == std::string::npos || end == at || text[end - 1] != '\r') {
            crlf = false;
            break;
        }
        lines.push_back(text.substr(at, end - 1 - at));
        at = end + 1;
    }
    return lines;
}

// Leading blanks are skipped, so indented lines match too; a blank line gives an empty word, which
// matches no keyword.
std::string keyword(const std::string& line)
{
    std::istringstream in(line);
    std::string k;
    in >> k;
    return k;
}

// Layers per object file, counted from its LAYR chunks.
int layerCount(const std::string& object)
{
    const formats::Bytes d = readContentFile(object);
    int layers = 0;
    // The first 12 bytes are the file's own header: id, length and form type. The loop goes on
    // only while a full 8-byte chunk header is left.
    for (size_t pos = 12; pos + 8 <= d.size();) {
        const std::string id(d.begin() + static_cast<long>(pos), d.begin() + static_cast<long>(pos) + 4);
        // The length is stored high byte first: 0, 0, 1, 2 reads as 258.
        const std::uint32_t length =
            static_cast<std::uint32_t>(d[pos + 4] << 24 | d[pos + 5] << 16 | d[pos + 6] << 8 | d[pos + 7]);
        if (id == "LAYR") ++layers;
        pos += 8 + length;
    }
    return layers;
}

// A scene's totals. objects counts every load, while objectFiles holds each name once, however
// many layers are loaded from it.
struct SceneSummary {
    int lastFrame = 0, framesPerSecond = 0;
    int objects = 0, lights = 0, cameras = 0, morphs = 0, unseen = 0;
    std::set<std::string> objectFiles;
};

// Walks the lines as a small state machine: an envelope's opening line makes the next line a key
// count, which the following Key lines then use up. Failed expectations are recorded and reading
// goes on, except that a scene of fewer than two lines returns an empty summary.
SceneSummary readScene(const std::string& name)
{
    bool crlf = false;
    const std::vector<std::string> lines = sceneLines(name, crlf);
    EXPECT_TRUE(crlf) << "every line ends with CR LF";
    SceneSummary s;
    EXPECT_GE(lines.size(), 2u);
    if (lines.size() < 2) return s;
    EXPECT_EQ(lines[0], "LWSC");
    EXPECT_EQ(lines[1].size(), 1u) << "a one-character version line";
    int itemKeys = -1;   // key count of the current item's first envelope
    int expectKeys = 0;  // keys still announced by the current block
    bool countNext = false, morphNext = false;
    for (size_t i = 2; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        EXPECT_LE(line.size(), 255u);
        if (countNext) {
            const int count = std::stoi(line);
            EXPECT_GT(count, 0);
            // A morph envelope has its own key count, so it neither sets nor has to match the
            // item's: channels with 5 keys may sit beside a morph with 2.
            if (!morphNext) {
                if (itemKeys < 0) itemKeys = count;
                EXPECT_EQ(count, itemKeys) << "every channel of an item has as many keys as its first";
            }
            morphNext = false;
            expectKeys = count;
            countNext = false;
            continue;
        }
        const std::string k = keyword(line);
        int number = 0;
        char text[256] = {};
        if (k == "PreviewLastFrame") s.lastFrame = std::stoi(line.substr(k.size()));
        if (k == "FramesPerSecond") s.framesPerSecond = std::stoi(line.substr(k.size()));
        // A new item starts afresh, and its first envelope sets the count for the rest.
        if (k == "LoadObjectLayer" || k == "AddNullObject" || k == "AddLight" || k == "AddCamera") itemKeys = -1;
        if (k == "LoadObjectLayer") {
            ++s.objects;
            // The skipped keyword is not counted, so 2 means both the layer number and the file
            // name were read. The width 255 leaves room for the terminator in text.
            EXPECT_EQ(std::sscanf(line.c_str(), "%*s %i %255s", &number, text), 2) << line;
            EXPECT_TRUE(inManifest(text)) << text;
            EXPECT_GE(number, 1);
            // Layer numbers start at 1, so a file with two layers accepts 1 and 2.
            EXPECT_LE(number, layerCount(text)) << line;
            s.objectFiles.insert(text);
        }
        if (k == "AddLight") ++s.lights;
        if (k == "AddCamera") ++s.cameras;
        if (k == "MorphTarget") ++s.morphs;
        if (k == "UnseenByCamera") ++s.unseen;
        // The flag stays set across the opening line that follows, until the count is read.
        if (k == "MorphAmount") morphNext = true;
        if (k == "{" && line.find("Envelope") != std::string::npos) {
            EXPECT_EQ(expectKeys, 0) << "previous block complete";
            countNext = true;
        }
        if (k == "Key") {
            EXPECT_GT(expectKeys, 0) << "more keys than announced";
            // With 2 announced, two keys bring this to 0 and a third fails the check above.
            --expectKeys;
            float v[8];
            EXPECT_EQ(std::sscanf(line.c_str(), "%*s %f %f %f %f %f %f %f %f", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                                  &v[6], &v[7]),
                      8);
        }
    }
    EXPECT_LE(s.lights, 7);
    return s;
}

}  // namespace

TEST(GeneratedScenes, TitleSceneIsLongEnoughForEveryCue)
{
    const SceneSummary s = readScene("Sorvanel.lws");
    EXPECT_EQ(s.framesPerSecond, 30);
    // At 30 frames per second, 1400 frames last about 46.7 seconds.
    EXPECT_GE(s.lastFrame, 1400);
    EXPECT_GE(s.lights, 2);
    EXPECT_EQ(s.cameras, 1);
    EXPECT_EQ(s.objectFiles, std::set<std::string>{"Sor01.lwo"});
}

TEST(GeneratedScenes, CaveScenePlacesTheCaveObject)
{
    const SceneSummary s = readScene("grotte.lws");
    EXPECT_GT(s.lastFrame, 100);
    EXPECT_TRUE(s.objectFiles.count("sor_grotte.lwo"));
    EXPECT_EQ(s.cameras, 1);
}

TEST(GeneratedScenes, ClosingSceneMorphsTheObject)
{
    const SceneSummary s = readScene("sorvanel_rocker.lws");
    EXPECT_GE(s.lastFrame, 900);
    EXPECT_EQ(s.morphs, 1);
    EXPECT_EQ(s.unseen, 1) << "the morph target is not drawn itself";
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(s.objectFiles, (std::set<std::string>{"sor02.lwo", "sor02_2.lwo", "sor03.lwo"}));
}
