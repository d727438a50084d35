// The scene text reader: header values, object layers and null objects,
// lights and cameras, envelope blocks and key storing, and the lines that
// are outside the format. Parsed without GL (no engine).
#include "scene/SceneParser.h"

#include "scene/Scene.h"
#include "tests/scene/SceneFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

using namespace fixtures;

namespace {

// A pack holding the scene text "test.lws" and the given files.
struct Parsed {
    // The parse runs in the constructor, so a test looks at ok first. After a failed parse the
    // scene still holds what was read before the failing line, and parser.error() tells the
    // reason.
    explicit Parsed(const std::string& text,
                    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files = {})
    {
        pack.add("test.lws", text);
        for (const auto& [name, bytes] : files) pack.add(name, bytes);
        ok = parser.parse(pack.open(), "test.lws", scene);
    }

    // Members are destroyed in reverse order, so the pack outlives the scene and the parser that
    // were fed from it.
    LoosePack pack;
    scene::Scene scene{nullptr};
    scene::SceneParser parser;
    bool ok = false;
};

// The writer numbers layers from 0, while LoadObjectLayer counts from 1: the layer with size 2 and
// pivot (1, 2, 3) is number 1 here and "LoadObjectLayer 2" in a scene.
std::vector<std::uint8_t> twoLayerObject()
{
    formats::Lwo2Writer writer;
    writer.tags({"Surface"});
    squareLayer(writer, 0, 1.0f, {0, 0, 0});
    squareLayer(writer, 1, 2.0f, {1, 2, 3});
    return writer.file();
}

// A missing envelope or an index past the last key gives a value-initialised key, so a wrong key
// count shows up as a failed comparison instead of a bad memory access. Where the expected value
// is 0 that cannot be told from a real key, so check keyCount() as well.
const scene::EnvelopeKey& keyOf(const scene::Envelope* envelope, std::size_t index)
{
    // Static, because the function returns a reference that must stay valid after the call.
    static const scene::EnvelopeKey none{};
    return envelope && index < envelope->keys.size() ? envelope->keys[index] : none;
}

}  // namespace

TEST(SceneParser, HeaderValuesAndIgnoredFrameKeywords)
{
    // FirstFrame 5 and LastFrame 99 differ from the preview range on purpose: if one of them
    // reached the scene in place of its preview keyword, the checks for 10 and 32 would fail.
    Parsed p(sceneText({"FirstFrame 5", "LastFrame 99", "FrameStep 2", "PreviewFrameStep 3", "PreviewFirstFrame 10",
                        "PreviewLastFrame 0x20", "CurrentFrame 12", "FramesPerSecond 25", "AmbientColor 1 0.5 0.25",
                        "AmbientIntensity 0.75"}));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.scene.previewFirstFrame, 10.0f);
    EXPECT_EQ(p.scene.previewLastFrame, 32.0f);  // %i reads hexadecimal
    EXPECT_EQ(p.scene.currentTime, 12.0f);
    EXPECT_EQ(p.scene.framesPerSecond, 25.0f);
    EXPECT_EQ(p.scene.ambientColor, (std::array<float, 3>{1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(p.scene.ambientIntensity, 0.75f);
    // Header lines alone make no items, so the sum of the three counts must be 0.
    EXPECT_EQ(p.scene.objectCount() + p.scene.cameraCount() + p.scene.lightCount(), 0);
}

TEST(SceneParser, FrameNumbersAreKeptAsUnsignedValues)
{
    // The integer -1 is stored by its unsigned 32-bit value, 4294967295. A float cannot hold that
    // number exactly, but the stored value and the literal round to the same float, so the exact
    // comparison works.
    Parsed p(sceneText({"PreviewLastFrame -1", "PreviewFirstFrame 010"}));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.scene.previewLastFrame, 4294967295.0f);
    EXPECT_EQ(p.scene.previewFirstFrame, 8.0f);  // leading zero: octal
}

TEST(SceneParser, KeywordsAreCaseSensitiveAndBlankLinesArePassedOver)
{
    // The last line starts with a tab and still sets 24, so white space before a keyword is
    // skipped. The empty line and the line of blanks do not end the reading.
    Parsed p(sceneText({"framespersecond 25", "FRAMESPERSECOND 26", "", "   \t ", "\tFramesPerSecond 24"}));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.scene.framesPerSecond, 24.0f);
}

TEST(SceneParser, OnlyLinesEndedByCrLfAreRead)
{
    // The appended text has no line end of its own, so PreviewLastFrame 90 is dropped and the
    // field keeps its starting value 0, while the complete line before it counts.
    Parsed lastWithoutCrLf(sceneText({"FramesPerSecond 25"}) + "PreviewLastFrame 90");
    ASSERT_TRUE(lastWithoutCrLf.ok);
    EXPECT_EQ(lastWithoutCrLf.scene.framesPerSecond, 25.0f);
    EXPECT_EQ(lastWithoutCrLf.scene.previewLastFrame, 0.0f);

    // A bare LF does not end a line: both keywords are one line.
    Parsed lineFeeds(sceneText({"FramesPerSecond 25\nPreviewLastFrame 90"}));
    // The number after FramesPerSecond ends at the LF, which gives 25; the rest of that line,
    // PreviewLastFrame 90, is left unread.
    ASSERT_TRUE(lineFeeds.ok);
    EXPECT_EQ(lineFeeds.scene.framesPerSecond, 25.0f);
    EXPECT_EQ(lineFeeds.scene.previewLastFrame, 0.0f);
}

TEST(SceneParser, LinesLongerThan255CharactersArePassedOverWhole)
{
    // The keyword and its value take 19 characters, so 240 blanks make 259, four over the limit.
    const std::string longLine = "PreviewLastFrame 77" + std::string(240, ' ');
    ASSERT_EQ(longLine.size(), 259u);
    // Again 19 characters before the padding: 19 + 236 = 255, the longest line that is still read.
    const std::string longest = "PreviewFirstFrame 5" + std::string(255 - 19, ' ');
    Parsed p(sceneText({longLine, longest, "FramesPerSecond 30"}));
    ASSERT_TRUE(p.ok);
    // A line cut at 255 characters would still have given 77. The 0 shows that the line is skipped
    // as a whole, and the values below show that reading goes on correctly with the next line.
    EXPECT_EQ(p.scene.previewLastFrame, 0.0f);
    EXPECT_EQ(p.scene.previewFirstFrame, 5.0f);
    EXPECT_EQ(p.scene.framesPerSecond, 30.0f);
}

TEST(SceneParser, MissingOrForeignEntryFails)
{
    // The text carries valid lines after a foreign signature; the frame rate of 0 shows that none
    // of them was read.
    Parsed notScene("LWOB\r\n3\r\nFramesPerSecond 25\r\n");
    EXPECT_FALSE(notScene.ok);
    EXPECT_EQ(notScene.scene.framesPerSecond, 0.0f);

    // Three characters cannot hold the four-character signature, while the bare signature with no
    // lines after it is accepted as an empty scene.
    Parsed tiny("LWS");
    EXPECT_FALSE(tiny.ok);

    Parsed signatureOnly("LWSC");
    EXPECT_TRUE(signatureOnly.ok);

    LoosePack pack;
    pack.add("other.lws", sceneText({}));
    scene::Scene scene(nullptr);
    scene::SceneParser parser;
    // The pack opens and holds a good scene, but under another name. The error text has to carry
    // the name that was asked for.
    EXPECT_FALSE(parser.parse(pack.open(), "missing.lws", scene));
    EXPECT_NE(parser.error().find("missing.lws"), std::string::npos);
}

TEST(SceneParser, TwoLayersOfOneFileAreReadOnceWithConsecutiveIds)
{
    // Ids count the LoadObjectLayer and AddNullObject lines from 0: layer 2 gets 0, layer 1 gets
    // 1, the null object 2, and the repeated layer 1 gets 3. The first of these lines brings in
    // both layers of the file, so objects() lists them in file order and not in the order of the
    // lines.
    Parsed p(sceneText({"LoadObjectLayer 2 twin.lwo", "LoadObjectLayer 1 twin.lwo", "AddNullObject Pivot",
                        "LoadObjectLayer 1 twin.lwo"}),
             {{"twin.lwo", twoLayerObject()}});
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.scene.objectCount(), 3);  // two layers and the null object
    const object::MeshObject& first = *p.scene.objects()[0];
    const object::MeshObject& second = *p.scene.objects()[1];
    const object::MeshObject& null = *p.scene.objects()[2];
    EXPECT_EQ(second.itemId, 0);
    EXPECT_EQ(second.pivot, (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(null.itemId, 2);
    EXPECT_EQ(null.itemName, "Pivot");
    EXPECT_TRUE(null.hidden());
    EXPECT_EQ(null.layerNumber, 0);
    EXPECT_TRUE(null.fileName.empty());
    // Placed twice: the later id wins.
    EXPECT_EQ(first.itemId, 3);
    EXPECT_EQ(p.scene.findObjectById(2), &null);
    // Id 1 belonged to layer 1 until the fourth line gave that item id 3. An id that was
    // overwritten finds nothing.
    EXPECT_EQ(p.scene.findObjectById(1), nullptr);
}

TEST(SceneParser, ObjectPathsLoseADriveLetterButKeepDirectories)
{
    // With the drive letter removed, the third path equals the second, so no new object is made;
    // the existing item just takes the later id, 2.
    Parsed p(sceneText({"LoadObjectLayer 1 C:sor_grotte.lwo", "LoadObjectLayer 1 objects/box.lwo",
                        "LoadObjectLayer 1 D:objects/box.lwo"}),
             {{"sor_grotte.lwo", squareObject(1.0f)}, {"objects/box.lwo", squareObject(2.0f)}});
    ASSERT_TRUE(p.ok) << p.parser.error();
    ASSERT_EQ(p.scene.objectCount(), 2);
    EXPECT_EQ(p.scene.objects()[0]->fileName, "sor_grotte.lwo");
    EXPECT_EQ(p.scene.objects()[1]->fileName, "objects/box.lwo");
    EXPECT_EQ(p.scene.objects()[1]->itemId, 2);

    // A path without its directory does not find the entry stored under objects/, so the parse
    // fails.
    Parsed directoryDropped(sceneText({"LoadObjectLayer 1 box.lwo"}), {{"objects/box.lwo", squareObject(2.0f)}});
    EXPECT_FALSE(directoryDropped.ok);
}

TEST(SceneParser, FailedObjectLayerStopsTheParse)
{
    // The failing line stands between an unfinished light and a frame rate. A light joins the
    // scene at the next AddLight or at the end of the text, and the parse reaches neither.
    std::vector<std::string> lines = {"LoadObjectLayer 1 good.lwo", "AddLight", "LightName Pending",
                                      "LoadObjectLayer 1 missing.lwo", "FramesPerSecond 30"};
    Parsed missing(sceneText(lines), {{"good.lwo", squareObject(1.0f)}});
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.parser.error().find("missing.lwo"), std::string::npos);
    EXPECT_EQ(missing.scene.objectCount(), 1);  // items read before stay
    EXPECT_EQ(missing.scene.lightCount(), 0);   // the light being read is dropped
    EXPECT_EQ(missing.scene.framesPerSecond, 0.0f);

    // The bytes form a complete FORM of type LWOB: the size 4 covers just the type, with no chunks
    // after it. The entry is found, so the failure comes from its content.
    Parsed notObject(sceneText({"LoadObjectLayer 1 bad.lwo", "FramesPerSecond 30"}),
                     {{"bad.lwo", std::vector<std::uint8_t>{'F', 'O', 'R', 'M', 0, 0, 0, 4, 'L', 'W', 'O', 'B'}}});
    EXPECT_FALSE(notObject.ok);
    EXPECT_EQ(notObject.scene.framesPerSecond, 0.0f);

    // A layer number without a path is an error as well, even though the pack holds an object that
    // could be loaded.
    Parsed noPath(sceneText({"LoadObjectLayer 1", "FramesPerSecond 30"}), {{"good.lwo", squareObject(1.0f)}});
    EXPECT_FALSE(noPath.ok);
}

TEST(SceneParser, LayerTheFileDoesNotHaveTakesAnIdButMakesNoItem)
{
    Parsed p(sceneText([] {
                 // The file has a single layer, so "LoadObjectLayer 5" places nothing but still
                 // uses up id 0. That keeps the ids of later items in step with the item lines of
                 // the text.
                 std::vector<std::string> lines = {"FramesPerSecond 30", "LoadObjectLayer 5 box.lwo"};
                 append(lines, stillMotion(objectAt(1, 2, 3)));
                 append(lines, {"UnseenByCamera", "MorphTarget 1", "AddNullObject After"});
                 return lines;
             }()),
             {{"box.lwo", squareObject(1.0f)}});
    ASSERT_TRUE(p.ok);
    // The count of 2 is the file's own layer, brought in by the load, plus the null object. No
    // line placed the layer, so its id stays -1, and the motion, UnseenByCamera and MorphTarget
    // lines after the failed placing do not reach it.
    ASSERT_EQ(p.scene.objectCount(), 2);
    const object::MeshObject& layer = *p.scene.objects()[0];
    EXPECT_EQ(layer.itemId, -1);
    EXPECT_EQ(layer.hasMotion, 0);
    EXPECT_FALSE(layer.hidden());
    EXPECT_EQ(p.scene.objects()[1]->itemId, 1);
}

TEST(SceneParser, ObjectEnvelopesFillChannelsAndConvertSecondsToFrames)
{
    // A key is given as value, time in seconds and span type, then further numbers. At 25 frames
    // per second the second key, at 2 seconds, lands on frame 50.
    std::vector<std::string> lines = {"FramesPerSecond 25", "LoadObjectLayer 1 box.lwo"};
    // Channels in file order: position, heading/pitch/bank, scale.
    append(lines, envelopeBlock(0, {{1.5f, 0.0f, 3}, {4.0f, 2.0f, 0, 0.25f, 0.75f}}));
    // The first key's value equals the channel number, so a value read back tells which block
    // filled a channel: 3 must be the heading, 5 the bank, 6 and 8 the first and last scale.
    for (int channel = 1; channel < 9; ++channel) append(lines, envelopeBlock(channel, {{float(channel), 0}, {0, 1}}));
    Parsed p(sceneText(lines), {{"box.lwo", squareObject(1.0f)}});
    ASSERT_TRUE(p.ok);
    const object::MeshObject& object = *p.scene.objects()[0];
    ASSERT_EQ(object.hasMotion, 1);
    const scene::Envelope* posX = object.channelEnvelopes[scene::ObjectPosX];
    ASSERT_EQ(posX->keyCount(), 2);
    EXPECT_EQ(keyOf(posX, 0).value, 1.5f);
    EXPECT_EQ(keyOf(posX, 0).linear, 1.0f);
    EXPECT_EQ(keyOf(posX, 1).frame, 50.0f);
    EXPECT_EQ(keyOf(posX, 1).value, 4.0f);
    EXPECT_EQ(keyOf(posX, 1).finalTangent, 0.25f);  // seventh number
    EXPECT_EQ(keyOf(posX, 1).tangent, 0.75f);       // eighth number
    EXPECT_EQ(keyOf(object.channelEnvelopes[scene::ObjectHeading], 0).value, 3.0f);
    EXPECT_EQ(keyOf(object.channelEnvelopes[scene::ObjectBank], 0).value, 5.0f);
    EXPECT_EQ(keyOf(object.channelEnvelopes[scene::ObjectScaleX], 0).value, 6.0f);
    EXPECT_EQ(keyOf(object.channelEnvelopes[scene::ObjectScaleZ], 0).value, 8.0f);
    // One envelope for each of the nine channels, counted over the whole scene.
    EXPECT_EQ(p.scene.envelopeCount(), 9u);
}

TEST(SceneParser, OnlySpanTypeThreeIsLinear)
{
    std::vector<KeySpec> keys;
    // The key index equals the span type, and the keys lie one second apart, so the loop below can
    // look up the key of a span type directly.
    for (int span = 0; span <= 5; ++span) keys.push_back({0.0f, float(span), span});
    std::vector<std::string> lines = {"FramesPerSecond 30", "AddNullObject N"};
    append(lines, envelopeBlock(0, keys));
    Parsed p(sceneText(lines));
    ASSERT_TRUE(p.ok);
    const scene::Envelope* posX = p.scene.objects()[0]->channelEnvelopes[scene::ObjectPosX];
    for (int span = 0; span <= 5; ++span)
        EXPECT_EQ(keyOf(posX, std::size_t(span)).linear, span == 3 ? 1.0f : 0.0f) << span;
}

TEST(SceneParser, ChannelsTakeTheFirstBlocksKeyCount)
{
    std::vector<std::string> lines = {"FramesPerSecond 30", "AddNullObject N"};
    // Three keys here fix the size of the later channels too: the one-key block still gets three
    // keys and the four-key block gets three.
    append(lines, envelopeBlock(0, {{1, 0}, {2, 1}, {3, 2}}));
    append(lines, envelopeBlock(1, {{7, 0}}));                          // fewer: trailing keys stay zeroed
    append(lines, envelopeBlock(2, {{1, 0}, {2, 1}, {3, 2}, {4, 3}}));  // more: the fourth is dropped
    Parsed p(sceneText(lines));
    ASSERT_TRUE(p.ok);
    const object::MeshObject& object = *p.scene.objects()[0];
    const scene::Envelope* posY = object.channelEnvelopes[scene::ObjectPosY];
    ASSERT_EQ(posY->keyCount(), 3);
    EXPECT_EQ(keyOf(posY, 0).value, 7.0f);
    EXPECT_EQ(keyOf(posY, 1).value, 0.0f);
    // The unfilled keys are zero in time as well, so all three keys of this channel lie at frame
    // 0. Frame 40 is past them, and the result is the last key's 0 and not the 7 that was given.
    EXPECT_EQ(posY->evaluate(40.0f), 0.0f);
    const scene::Envelope* posZ = object.channelEnvelopes[scene::ObjectPosZ];
    ASSERT_EQ(posZ->keyCount(), 3);
    EXPECT_EQ(keyOf(posZ, 2).value, 3.0f);
}

TEST(SceneParser, LoneBraceSetsNothingAndTheNextLineIsOrdinary)
{
    // The lone brace leaves the next line alone, so 25 is set. After "{ Envelope" the line with 50
    // is used up as the key count and never reaches the frame rate, which is why 25 remains.
    Parsed p(sceneText({"{", "FramesPerSecond 25", "{ Envelope", "FramesPerSecond 50"}));
    ASSERT_TRUE(p.ok);
    // The line after "{ Envelope" is taken as a key count, whatever it says.
    EXPECT_EQ(p.scene.framesPerSecond, 25.0f);
}

TEST(SceneParser, LightsAreAppendedAtTheNextAddLightOrTheEnd)
{
    // The first light is finished by the second AddLight and the second by the end of the text.
    // The two give colour and intensity in opposite order, because the order decides the result.
    std::vector<std::string> lines = {"FramesPerSecond 30", "AddLight",           "LightName Key Light",
                                      "LightIntensity 0.5", "LightColor 1 0.5 0", "LightType 2"};
    append(lines, stillMotion({1, 2, 3, 0, 0, 0, 1, 1, 1}));
    append(lines, {"AddLight", "LightName Fill", "LightColor 0.2 0.4 0.6", "LightIntensity 0.5", "ShadowType 1"});
    Parsed p(sceneText(lines));
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.scene.lightCount(), 2);
    const scene::SceneLight& key = *p.scene.lights()[0];
    EXPECT_EQ(key.name, "Key");      // %s keeps the first word
    EXPECT_EQ(key.intensity, 1.0f);  // LightColor after LightIntensity resets it
    EXPECT_EQ(key.color, (std::array<float, 3>{1.0f, 0.5f, 0.0f}));
    EXPECT_EQ(key.lightType, 2);
    EXPECT_EQ(key.hasMotion, 1);
    EXPECT_EQ(keyOf(key.channelEnvelopes[2], 0).value, 3.0f);
    const scene::SceneLight& fill = *p.scene.lights()[1];
    EXPECT_EQ(fill.name, "Fill");
    // Here the intensity follows the colour, so 0.5 stays. In the light above, the colour came
    // last and put the intensity back to 1.
    EXPECT_EQ(fill.intensity, 0.5f);
    // Without a LightType line the type is 1; the ShadowType line is no substitute for it.
    EXPECT_EQ(fill.lightType, 1);
    EXPECT_EQ(fill.hasMotion, 0);
}

TEST(SceneParser, CamerasTargetsAndTheActiveCamera)
{
    formats::Lwo2Writer writer;
    writer.tags({"Surface"});
    squareLayer(writer, 0, 1.0f, {4, 5, 6});
    std::vector<std::string> lines = {"FramesPerSecond 30", "LoadObjectLayer 1 box.lwo", "AddCamera",
                                      "CameraName Main Camera", "ZoomFactor 3.2"};
    // Camera blocks cover six channels, position and rotation, where objects and lights in these
    // tests give nine.
    append(lines, stillMotion({0, 0, -5, 0, 0, 0}));
    append(lines, {"TargetObject 1", "AddCamera", "CameraName Second", "TargetObject 7"});
    Parsed p(sceneText(lines), {{"box.lwo", writer.file()}});
    ASSERT_TRUE(p.ok);
    ASSERT_EQ(p.scene.cameraCount(), 2);
    const scene::SceneCamera& main = *p.scene.cameras()[0];
    // Adding a second camera does not change the active one: the first stays active.
    EXPECT_EQ(p.scene.activeCamera, &main);
    EXPECT_EQ(main.name, "Main");
    EXPECT_EQ(main.zoomFactor, 3.2f);
    EXPECT_EQ(main.hasMotion, 1);
    EXPECT_EQ(keyOf(main.channelEnvelopes[2], 0).value, -5.0f);
    ASSERT_NE(main.target, nullptr);
    // The target leads to the pivot (4, 5, 6) that was given to the object's layer, found through
    // the number in "TargetObject 1".
    EXPECT_EQ(*main.target, (std::array<float, 3>{4, 5, 6}));
    EXPECT_EQ(p.scene.cameras()[1]->target, nullptr);  // no item named "Objectlayer 7"
}

TEST(SceneParser, MorphTargetsResolveAfterTheText)
{
    // Ids are 0 for the box, 1 for the null object and 2 for the other object. MorphTarget counts
    // from 1, so "MorphTarget 3" means id 2, an item that does not exist yet when the line is
    // read.
    std::vector<std::string> lines = {"FramesPerSecond 30", "LoadObjectLayer 1 box.lwo"};
    append(lines, stillMotion(objectAt(0, 0, 0)));
    append(lines, {"MorphAmount (envelope)"});
    // Written by hand, as this block has no Channel line before it: MorphAmount alone sends the
    // next envelope to the morph. Its second key, at 2 seconds and 30 frames per second, lands on
    // frame 60.
    append(lines, {"{ Envelope", "  2", "  Key 0 0 0 0 0 0 0 0 0", "  Key 1 2 0 0 0 0 0 0 0", "  Behaviors 1 1", "}"});
    append(lines, {"MorphTarget 3", "AddNullObject Second", "LoadObjectLayer 1 other.lwo", "MorphTarget 9"});
    Parsed p(sceneText(lines), {{"box.lwo", squareObject(1.0f)}, {"other.lwo", squareObject(1.0f)}});
    ASSERT_TRUE(p.ok);
    const object::MeshObject& morphing = *p.scene.objects()[0];
    EXPECT_EQ(morphing.morphTargetId, 2);
    EXPECT_EQ(morphing.morphTarget, p.scene.objects()[2].get());  // placed after the MorphTarget line
    ASSERT_NE(morphing.morphEnvelope, nullptr);
    EXPECT_EQ(keyOf(morphing.morphEnvelope, 1).frame, 60.0f);
    EXPECT_EQ(keyOf(morphing.morphEnvelope, 1).value, 1.0f);
    // The position channel kept its own key: the morph block went elsewhere.
    EXPECT_EQ(morphing.channelEnvelopes[scene::ObjectPosX]->keyCount(), 1);
    const object::MeshObject& unresolved = *p.scene.objects()[2];
    // The id from the text is kept, 9 - 1 = 8, even though no item has it; just the pointer stays
    // null.
    EXPECT_EQ(unresolved.morphTargetId, 8);
    EXPECT_EQ(unresolved.morphTarget, nullptr);
}

TEST(SceneParser, UnseenByCameraHidesTheItem)
{
    Parsed p(sceneText({"LoadObjectLayer 1 box.lwo", "UnseenByCamera"}), {{"box.lwo", squareObject(1.0f)}});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.scene.objects()[0]->hidden());
}

// Lines the format does not foresee: item lines with no item, keys with no
// block or beyond the keys that exist, counts out of all proportion.
TEST(SceneParser, LinesOutsideTheFormatAreIgnored)
{
    // The first lines come before any item. Then come blocks for channels that do not exist: -4
    // and 9 on an object, whose channels run from 0 to 8, 6 on a camera, whose channels run from 0
    // to 5, and the largest int on a light. One block has more Key lines than its count, one has
    // the smallest int as its count, and the last promises two billion keys and brings one. The
    // parse must succeed all the same.
    Parsed p(sceneText({"LightName Nobody",
                        "LightColor 1 1 1",
                        "LightIntensity 2",
                        "LightType 3",
                        "ZoomFactor 2",
                        "CameraName Nobody",
                        "UnseenByCamera",
                        "MorphTarget 2",
                        "MorphAmount",
                        "TargetObject 1",
                        "Key 1 2 3 4 5 6 7 8",
                        "Channel 99",
                        "{ Envelope",
                        "5",
                        "Key 1 0 0 0 0 0 0 0",
                        "AddNullObject N",
                        "Channel -4",
                        "{ Envelope",
                        "1",
                        "Key 1 0 0 0 0 0 0 0",
                        "Channel 9",
                        "{ Envelope",
                        "2",
                        "Key 1 0",
                        "Key 1 0",
                        "Key 1 0",
                        "Key",
                        "AddCamera",
                        "Channel 6",
                        "{ Envelope",
                        "1",
                        "Key 4 0",
                        "AddLight",
                        "Channel 2147483647",
                        "{ Envelope",
                        "-2147483648",
                        "Key 1",
                        "Key 2",
                        "AddNullObject M",
                        "{ Envelope",
                        "2000000000",
                        "Key 3 0"}));
    ASSERT_TRUE(p.ok);
    // Just the AddLight, AddCamera and AddNullObject lines make items; the LightName and
    // CameraName lines without an item make none.
    EXPECT_EQ(p.scene.lightCount(), 1);
    EXPECT_EQ(p.scene.cameraCount(), 1);
    ASSERT_EQ(p.scene.objectCount(), 2);
    const object::MeshObject& last = *p.scene.objects()[1];
    ASSERT_EQ(last.hasMotion, 1);
    // The count promised far more keys than the text holds: the envelopes
    // were cut to what the text could fill.
    EXPECT_LT(last.channelEnvelopes[0]->keyCount(), 2000);
    // The lower bound shows that the huge count is cut down and not refused: the block still sizes
    // the envelopes.
    EXPECT_GT(last.channelEnvelopes[0]->keyCount(), 1);
}

// Scenes saved by LightWave itself use LF line ends: nothing past the
// signature is read, and nothing goes wrong.
TEST(SceneParser, ConformanceScenesParseWithoutFault)
{
    // The macro is a string literal, joined with the path next to it at compile time.
    const std::filesystem::path folder = SORVANEL_TEST_DATA "/lightwave/lws";
    int scenes = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().extension() != ".lws") continue;
        ++scenes;
        // Binary mode matters: the result depends on the exact line ends, and text mode may change
        // them on Windows.
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Parsed p(text, {{"simple_cube.lwo", {}}});
        EXPECT_TRUE(p.ok) << file.path();
        EXPECT_EQ(p.scene.objectCount(), 0) << file.path();
    }
    // Guards against a missing or empty set of scenes, with which the loop would check nothing and
    // the test would still pass.
    EXPECT_GE(scenes, 10);
}

// The same LightWave 6 scene with CR LF line ends is read in full.
TEST(SceneParser, ConformanceSceneWithCrLfLinesIsReadInFull)
{
    const std::filesystem::path folder = SORVANEL_TEST_DATA "/lightwave/lws";
    std::ifstream in(folder / "move_x_oldformat_6.lws", std::ios::binary);
    std::string text;
    // Puts a CR before each LF. The file must have bare LF line ends, since a CR already there
    // would be doubled.
    for (char c; in.get(c);) {
        if (c == '\n') text += '\r';
        text += c;
    }
    std::ifstream cube(folder / "simple_cube.lwo", std::ios::binary);
    // The scene is now read past its signature, so the object is loaded for real and needs its
    // true bytes, unlike the empty entry in the test above.
    const std::vector<std::uint8_t> cubeBytes{std::istreambuf_iterator<char>(cube), std::istreambuf_iterator<char>()};
    Parsed p(text, {{"simple_cube.lwo", cubeBytes}});
    ASSERT_TRUE(p.ok) << p.parser.error();
    EXPECT_EQ(p.scene.framesPerSecond, 30.0f);
    EXPECT_EQ(p.scene.previewLastFrame, 60.0f);
    EXPECT_EQ(p.scene.currentTime, 40.0f);
    EXPECT_FLOAT_EQ(p.scene.ambientIntensity, 0.05f);
    ASSERT_EQ(p.scene.objectCount(), 1);
    const object::MeshObject& cubeItem = *p.scene.objects()[0];
    EXPECT_EQ(cubeItem.itemId, 0);
    EXPECT_GT(cubeItem.triangleCount(), 0u);
    const scene::Envelope* posX = cubeItem.channelEnvelopes[scene::ObjectPosX];
    ASSERT_EQ(posX->keyCount(), 3);
    // Frame 20 is two thirds of a second at 30 frames per second, which no float holds exactly, so
    // the conversion is compared with FLOAT_EQ.
    EXPECT_FLOAT_EQ(keyOf(posX, 1).frame, 20.0f);
    EXPECT_FLOAT_EQ(keyOf(posX, 1).value, 2.0691125f);
    EXPECT_FLOAT_EQ(keyOf(posX, 0).tangent, 2.0682508f);
    EXPECT_FLOAT_EQ(keyOf(cubeItem.channelEnvelopes[scene::ObjectPosY], 0).value, -0.04f);
    ASSERT_EQ(p.scene.lightCount(), 1);
    EXPECT_EQ(p.scene.lights()[0]->name, "Light");
    EXPECT_EQ(p.scene.lights()[0]->lightType, 0);
    EXPECT_EQ(p.scene.lights()[0]->intensity, 1.0f);
    ASSERT_EQ(p.scene.cameraCount(), 1);
    const scene::SceneCamera& camera = *p.scene.cameras()[0];
    EXPECT_EQ(camera.name, "Camera");
    EXPECT_FLOAT_EQ(camera.zoomFactor, 3.2f);
    EXPECT_FLOAT_EQ(keyOf(camera.channelEnvelopes[2], 0).value, -6.384f);
}

TEST(SceneParser, EachParseStartsItemIdsAndStateAfresh)
{
    LoosePack pack;
    // The first scene ends with a MorphAmount still waiting for its block and with a light still
    // open, the two kinds of state that could leak into the next parse.
    pack.add("first.lws", sceneText({"AddNullObject A", "AddNullObject B", "MorphAmount", "AddLight"}));
    pack.add("second.lws", sceneText({"AddNullObject C", "{ Envelope", "1", "Key 5 0 0 0 0 0 0 0"}));
    const pack::ResourcePack& resources = pack.open();
    scene::SceneParser parser;
    scene::Scene first(nullptr);
    scene::Scene second(nullptr);
    ASSERT_TRUE(parser.parse(resources, "first.lws", first));
    ASSERT_TRUE(parser.parse(resources, "second.lws", second));
    ASSERT_EQ(second.objectCount(), 1);
    // With a counter carried over from A and B this id would be 2.
    EXPECT_EQ(second.objects()[0]->itemId, 0);
    EXPECT_EQ(second.lightCount(), 0);
    // The pending morph of the first scene does not take the second's key.
    EXPECT_EQ(second.objects()[0]->morphEnvelope, nullptr);
}
