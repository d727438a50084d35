/*
 * Builds small LWO2 files in memory, loads them into SceneLists and checks the objects, triangles,
 * surfaces and image clips that come out. Lwo2Writer emits chunks in call order, and many tests
 * depend on that order, because a chunk refers to the layer, points, polygons or tags before it.
 * Damaged or misplaced chunks are expected to be passed over while the rest of the file still
 * loads. The later tests cover object lookup by name, the trace text and the entry name taken from
 * a clip's path. The trace target is global state, so tests that set it also reset it.
 */
#include "formats/Lwo2Writer.h"
#include "object/ObjectTrace.h"
#include "tests/object/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Points = std::vector<std::array<float, 3>>;
using Uv = std::array<float, 2>;

// Every point has a different z, so a mirrored position also shows which point it came from.
const Points kSquare = {{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}};

// A complete 12 byte header with no chunks. The length is 4 because it counts the type id and
// whatever follows, not the first 8 bytes.
std::vector<std::uint8_t> withHeader(const char* form, const char* type)
{
    return formats::Lwo2Bytes().id4(form).u4(4).id4(type).bytes;
}

std::array<std::int32_t, 3> indices(const object::MeshTriangle& t) { return t.cornerIndices; }

TEST(ObjectReader, RejectsWhatIsNotAnLwo2File)
{
    // The first three end inside the header, after 0, 4 and 8 bytes. The others have the full 12
    // bytes but a wrong id, the last one with both ids swapped.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        formats::Lwo2Bytes().id4("FORM").bytes,
        formats::Lwo2Bytes().id4("FORM").u4(4).bytes,
        withHeader("FORX", "LWO2"),
        withHeader("FORM", "LWOB"),
        withHeader("LWO2", "FORM"),
    };
    for (const auto& bytes : cases) {
        object::SceneLists lists;
        EXPECT_FALSE(loadBytes(lists, bytes)) << "size " << bytes.size();
        EXPECT_EQ(lists.objectCount() + lists.surfaceCount() + lists.imageClipCount(), 0);
    }
    object::SceneLists lists;
    // An entry that was never filled fails like an empty file, while a bare but correct header
    // loads and adds nothing.
    EXPECT_FALSE(object::loadObjectFile(pack::PackEntry{}, lists));
    EXPECT_TRUE(loadBytes(lists, withHeader("FORM", "LWO2")));
    EXPECT_EQ(lists.objectCount(), 0);
}

TEST(ObjectReader, LayersTakeNumberNameFlagsPivotAndFileName)
{
    // The file counts layers from 0 and the objects from 1, so 2 becomes "Objectlayer 3". The
    // numbers are out of order on purpose: objects are listed in file order, so the layer numbered
    // 1 comes third.
    const auto bytes = formats::Lwo2Writer()
                           .layer(0, 0, {1, 2, 3}, "")
                           .layer(2, 0, {0, 0, 0}, "")
                           .layer(1, 1, {0, 0, 0}, "Named")
                           .layer(3, 6, {0, 0, 0}, "Flags")
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes, "dir/sor02.lwo"));
    ASSERT_EQ(lists.objectCount(), 4);
    const auto& o = lists.objects();
    EXPECT_EQ(o[0]->itemName, "Objectlayer 1");
    EXPECT_EQ(o[0]->layerNumber, 1);
    EXPECT_EQ(o[0]->pivot, (std::array<float, 3>{1, 2, 3}));  // not mirrored
    EXPECT_EQ(o[1]->itemName, "Objectlayer 3");
    EXPECT_EQ(o[2]->itemName, "Named");
    EXPECT_TRUE(o[2]->hidden());
    EXPECT_FALSE(o[0]->hidden());
    // The file value 6 sets bits 1 and 2, while hidden is bit 0, as the layer written with 1
    // shows.
    EXPECT_EQ(o[3]->flags, 0u);  // only the hidden bit is taken
    for (const auto& object : o) {
        EXPECT_EQ(object->fileName, "dir/sor02.lwo");
        EXPECT_EQ(object->itemId, -1);
        EXPECT_EQ(object->morphTargetId, -1);
        EXPECT_EQ(object->worldMatrix, object::MeshObject::kIdentity);
    }
}

TEST(ObjectReader, LayerParentFieldIsReadAndDropped)
{
    formats::Lwo2Writer writer;
    writer.layer(0, 0, {0, 0, 0}, "").points({{1, 2, 3}});
    // The parent adds two bytes at the end of the chunk. The points that follow show that the
    // reader still finds the next chunk.
    writer.layerWithParent(1, 0, {0, 0, 0}, "", 0).points({{4, 5, 6}, {7, 8, 9}});
    // Bytes 16 to 19 are the big-endian length of the first LAYR chunk, after the 12 byte FORM
    // header and the 4 byte id. Its 18 bytes are 2 for the number, 2 for the flags, 12 for the
    // pivot and 2 for the padded empty name.
    const auto bytes = writer.file();
    // The two LAYR chunks are 18 and 20 bytes long.
    ASSERT_EQ(bytes[16] * 256 * 256 * 256 + bytes[17] * 256 * 256 + bytes[18] * 256 + bytes[19], 18);
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    ASSERT_EQ(lists.objectCount(), 2);
    EXPECT_EQ(lists.objects()[0]->pointCount(), 1u);
    ASSERT_EQ(lists.objects()[1]->pointCount(), 2u);
    EXPECT_EQ(lists.objects()[1]->points[1].position, (std::array<float, 3>{7, 8, -9}));
}

TEST(ObjectReader, OddLengthChunkIsFollowedDirectlyByTheNextHeader)
{
    // Three data bytes and no pad byte after them. A reader that rounded the length up to 4 would
    // start one byte late in the TAGS header and miss the tag.
    const auto bytes =
        formats::Lwo2Writer().chunk("XTRA", formats::Lwo2Bytes().u1(1).u1(2).u1(3)).tags({"Rock"}).file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    ASSERT_EQ(lists.surfaceCount(), 1);
    EXPECT_EQ(lists.surfaces()[0]->name, "Rock");
}

TEST(ObjectReader, PointsAreMirroredAndTriangleCornersReordered)
{
    const auto bytes = formats::Lwo2Writer().layer(0, 0, {}, "").points(kSquare).polygons({{0, 1, 2}}).file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.pointCount(), 4u);
    EXPECT_EQ(object.points[2].position, (std::array<float, 3>{1, 1, -3}));
    ASSERT_EQ(object.triangleCount(), 1u);
    const object::MeshTriangle& t = object.triangles[0];
    // Negating z turns a triangle's winding over, so the last two corners are swapped to make up
    // for it: (0, 1, 2) is stored as (0, 2, 1).
    EXPECT_EQ(indices(t), (std::array<std::int32_t, 3>{0, 2, 1}));
    // Corners are pointers into the object's own point array as well as indices, and both must
    // name the same point. Anything that moves the array would leave the pointers dangling.
    EXPECT_EQ(t.corners[0], &object.points[0]);
    EXPECT_EQ(t.corners[1], &object.points[2]);
    EXPECT_EQ(t.corners[2], &object.points[1]);
    EXPECT_EQ(t.surface, nullptr);  // no tag covers it
}

TEST(ObjectReader, QuadBecomesTwoTrianglesSharingItsSurface)
{
    // Only polygon 0, the quad, is tagged. Polygon tags count polygons and not triangles, so that
    // one tag has to cover triangles 0 and 1 and must not reach triangle 2, which comes from
    // polygon 1.
    const auto bytes = formats::Lwo2Writer()
                           .tags({"Stone"})
                           .layer(0, 0, {}, "")
                           .points(kSquare)
                           .polygons({{0, 1, 2, 3}, {0, 1, 2}})
                           .polygonTags({{0, 0}})
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.triangleCount(), 3u);
    // Fan (0,1,2), (0,2,3), each stored as (a, c, b).
    EXPECT_EQ(indices(object.triangles[0]), (std::array<std::int32_t, 3>{0, 2, 1}));
    EXPECT_EQ(indices(object.triangles[1]), (std::array<std::int32_t, 3>{0, 3, 2}));
    const object::Surface* stone = lists.surfaces()[0].get();
    EXPECT_EQ(object.triangles[0].surface, stone);
    EXPECT_EQ(object.triangles[1].surface, stone);
    EXPECT_EQ(object.triangles[2].surface, nullptr);
}

TEST(ObjectReader, ConcavePolygonIsEarClippedWithConsistentWinding)
{
    // A U shape whose first corner cannot see the whole outline.
    const Points u = {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}};
    // Eight corners give 8 - 2 = 6 triangles. A plain fan from corner 0 would turn some of them
    // over: for corners 0, 3, 4 the cross product is 2 * 1 - 3 * 2 = -4, against the outline's
    // direction, and the sign check below would fail.
    const auto bytes = formats::Lwo2Writer().layer(0, 0, {}, "").points(u).polygons({{0, 1, 2, 3, 4, 5, 6, 7}}).file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.triangleCount(), 6u);
    float total = 0;
    for (const object::MeshTriangle& t : object.triangles) {
        const auto& a = t.corners[0]->position;
        const auto& b = t.corners[1]->position;
        const auto& c = t.corners[2]->position;
        // Half the cross product of two edges: the area, negative when the corners run clockwise
        // in x, y.
        const float signedArea = 0.5f * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
        // The outline runs counter-clockwise in x, y; stored triangles are reversed.
        EXPECT_LT(signedArea, 0.0f);
        total += -signedArea;
    }
    // With all signs equal, the sum matches the outline's area only if the triangles neither
    // overlap into the notch nor leave a part out.
    EXPECT_FLOAT_EQ(total, 7.0f);  // 3 x 3 less the 1 x 2 notch
}

TEST(ObjectReader, DroppedPolygonsKeepTheirPlaceInPolygonTags)
{
    // Polygon 0 has too few corners, 1 names point 99 of 4 and 2 is empty, so only polygon 3
    // yields a triangle. It still has to answer to number 3: if the dropped ones were not counted,
    // the tag {3, 0} would miss it. Polygon 7 and tag 9 do not exist, and {3, 9} must not clear
    // the surface "A" set just before.
    const auto bytes = formats::Lwo2Writer()
                           .tags({"A", "B"})
                           .layer(0, 0, {}, "")
                           .points(kSquare)
                           .polygons({{0, 1}, {0, 1, 99}, {}, {0, 1, 2}})
                           .polygonTags({{0, 1}, {1, 1}, {3, 0}, {7, 1}, {3, 9}})
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.triangleCount(), 1u);
    EXPECT_EQ(object.triangles[0].surface, lists.surfaces()[0].get());
}

TEST(ObjectReader, OnlySurfaceTagsAssignSurfaces)
{
    // All three chunks tag polygon 0. If PART or SMGP were read as surfaces, the later index 1
    // would replace "Skin" with "Arm".
    const auto bytes = formats::Lwo2Writer()
                           .tags({"Skin", "Arm"})
                           .layer(0, 0, {}, "")
                           .points(kSquare)
                           .polygons({{0, 1, 2}})
                           .polygonTags({{0, 0}}, "SURF")
                           .polygonTags({{0, 1}}, "PART")
                           .polygonTags({{0, 1}}, "SMGP")
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    EXPECT_EQ(lists.objects()[0]->triangles[0].surface->name, "Skin");
}

TEST(ObjectReader, PolygonTagsIndexTheLatestPolygonChunk)
{
    // Polygon numbers start again at 0 with each POLS chunk, so the second {0, 1} means the PTCH
    // polygon. If it were counted from the start of the layer, triangle 0 would change to "B" and
    // triangle 1 would have no surface. PTCH polygons are cut into triangles like faces.
    const auto bytes = formats::Lwo2Writer()
                           .tags({"A", "B"})
                           .layer(0, 0, {}, "")
                           .points(kSquare)
                           .polygons({{0, 1, 2}})
                           .polygonTags({{0, 0}})
                           .polygons({{0, 2, 3}}, "PTCH")
                           .polygonTags({{0, 1}})
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.triangleCount(), 2u);
    EXPECT_EQ(object.triangles[0].surface->name, "A");
    EXPECT_EQ(object.triangles[1].surface->name, "B");
}

TEST(ObjectReader, UvMapsReachTrianglesAndTheLastPairWins)
{
    // Point 1 is in both maps and takes the later pair, point 0 keeps the one from the first map,
    // and point 1000 lies outside the layer and is ignored.
    const auto bytes = formats::Lwo2Writer()
                           .layer(0, 0, {}, "")
                           .points(kSquare)
                           .polygons({{0, 1, 2}})
                           .uvMap("first", {{0, Uv{0.1f, 0.2f}}, {1, Uv{0.3f, 0.4f}}})
                           .uvMap("second", {{1, Uv{0.5f, 0.6f}}, {1000, Uv{9, 9}}})
                           // A three-dimensional map (colours) is not a texture map.
                           .chunk("VMAP", formats::Lwo2Bytes().id4("RGB ").u2(3).s0("rgb").vx(0).vec12(7, 7, 7))
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    // Pairs follow the stored corner order 0, 2, 1, so uv[1] belongs to point 2 and uv[2] to point
    // 1.
    const object::MeshTriangle& t = lists.objects()[0]->triangles[0];
    EXPECT_EQ(t.uv[0], (Uv{0.1f, 0.2f}));
    EXPECT_EQ(t.uv[1], (Uv{0, 0}));  // point 2, not listed
    EXPECT_EQ(t.uv[2], (Uv{0.5f, 0.6f}));
}

TEST(ObjectReader, PolygonUvMapsOverrideOneCornerOfOnePolygon)
{
    // A VMAD entry names a point, then a polygon. The first gives point 0 a new pair in polygon 0
    // only; the second names polygon 5 where there are two, so point 2 keeps 0.2, 0.2.
    const auto bytes = formats::Lwo2Writer()
                           .layer(0, 0, {}, "")
                           .points(kSquare)
                           .uvMap("uv", {{0, Uv{0.1f, 0.1f}}, {2, Uv{0.2f, 0.2f}}})
                           .polygons({{0, 1, 2, 3}, {0, 2, 1}})
                           .chunk("VMAD", formats::Lwo2Bytes().id4("TXUV").u2(2).s0("uv").vx(0).vx(0).f4(0.9f).f4(0.8f))
                           .chunk("VMAD", formats::Lwo2Bytes().id4("TXUV").u2(2).s0("uv").vx(2).vx(5).f4(7).f4(7))
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.triangleCount(), 3u);
    // Both triangles of the quad have point 0 as their first corner.
    EXPECT_EQ(object.triangles[0].uv[0], (Uv{0.9f, 0.8f}));
    EXPECT_EQ(object.triangles[1].uv[0], (Uv{0.9f, 0.8f}));
    EXPECT_EQ(object.triangles[0].uv[1], (Uv{0.2f, 0.2f}));
    EXPECT_EQ(object.triangles[2].uv[0], (Uv{0.1f, 0.1f}));  // the other polygon keeps the point's pair
}

TEST(ObjectReader, LayersAreFinishedSeparately)
{
    // Both layers use point 0 and polygon 0. Each map has to stay with the layer before it; a map
    // applied across layers would give both triangles the same pair.
    const auto bytes = formats::Lwo2Writer()
                           .layer(0, 0, {}, "")
                           .points(kSquare)
                           .polygons({{0, 1, 2}})
                           .uvMap("a", {{0, Uv{1, 1}}})
                           .layer(1, 0, {}, "")
                           .points(kSquare)
                           .polygons({{0, 1, 2}})
                           .uvMap("b", {{0, Uv{2, 2}}})
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    EXPECT_EQ(lists.objects()[0]->triangles[0].uv[0], (Uv{1, 1}));
    EXPECT_EQ(lists.objects()[1]->triangles[0].uv[0], (Uv{2, 2}));
}

TEST(ObjectReader, ChunksBreakingOrderOrBoundsArePassedOver)
{
    formats::Lwo2Writer writer;
    // With no layer there is no object to take the points, and none may be made for them: one
    // object is expected at the end.
    writer.points(kSquare).polygons({{0, 1, 2}});  // before any layer
    writer.polygonTags({{0, 0}});                  // before any tag
    writer.layer(0, 0, {}, "").points(kSquare);
    // The second polygon claims three corners but the chunk ends after two.
    writer.chunk("POLS", formats::Lwo2Bytes().id4("FACE").u2(3).u2(0).u2(1).u2(2).u2(3).u2(0).u2(1));
    // The second pair lacks its last number. The first pair is complete, yet the whole map is
    // dropped, so uv[0] stays 0, 0.
    writer.chunk("VMAP", formats::Lwo2Bytes().id4("TXUV").u2(2).s0("uv").vx(0).f4(1).f4(1).vx(1).f4(1));
    // The entry has a polygon number but no tag index.
    writer.chunk("PTAG", formats::Lwo2Bytes().id4("SURF").vx(0));
    // Sound chunks after the broken ones show that reading goes on at the right place.
    writer.polygons({{0, 2, 3}}).tags({"After"});
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, writer.file()));
    ASSERT_EQ(lists.objectCount(), 1);
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.triangleCount(), 1u);
    // These corners can only come from the last polygon. The damaged chunk began with a valid (0,
    // 1, 2), which would have been stored as (0, 2, 1), so a chunk that breaks off adds nothing at
    // all.
    EXPECT_EQ(indices(object.triangles[0]), (std::array<std::int32_t, 3>{0, 3, 2}));
    EXPECT_EQ(object.triangles[0].uv[0], (Uv{0, 0}));  // the broken map is not applied
    EXPECT_EQ(lists.surfaceCount(), 1);
}

TEST(ObjectReader, ChunkRunningPastTheEntryIsBounded)
{
    formats::Lwo2Writer writer;
    writer.layer(0, 0, {}, "").points(kSquare);
    auto bytes = writer.file();
    // Claim a POLS chunk far longer than the entry, with one triangle in it.
    const auto tail = formats::Lwo2Bytes().id4("POLS").u4(100000).id4("FACE").u2(3).u2(0).u2(1).u2(2).bytes;
    // Appended by hand because the writer would fill in a true length. Only 12 data bytes follow
    // the header that claims 100000, and the load still succeeds.
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    EXPECT_EQ(lists.objects()[0]->triangleCount(), 0u);  // it does not end where it says
}

TEST(ObjectReader, SecondPointChunkOverwritesWithoutGrowing)
{
    // The first chunk fixes the count at 2. Points 0 and 1 take the new positions, and the third
    // is dropped.
    const auto bytes = formats::Lwo2Writer()
                           .layer(0, 0, {}, "")
                           .points({{1, 1, 1}, {2, 2, 2}})
                           .points({{5, 5, 5}, {6, 6, 6}, {7, 7, 7}})
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    const object::MeshObject& object = *lists.objects()[0];
    ASSERT_EQ(object.pointCount(), 2u);
    EXPECT_EQ(object.points[1].position, (std::array<float, 3>{6, 6, -6}));
}

TEST(ObjectReader, EveryTagBecomesItsOwnSurface)
{
    // Surfaces are not shared by name: loading the same three tags twice gives 3 + 3 = 6, and
    // number 3 is the second file's own "Used".
    const auto bytes = formats::Lwo2Writer().tags({"Used", "Unused", ""}).file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes, "a.lwo"));
    ASSERT_TRUE(loadBytes(lists, bytes, "b.lwo"));
    ASSERT_EQ(lists.surfaceCount(), 6);
    EXPECT_EQ(lists.surfaces()[1]->name, "Unused");
    EXPECT_EQ(lists.surfaces()[2]->name, "");
    EXPECT_NE(lists.surfaces()[0].get(), lists.surfaces()[3].get());
    const object::Surface& s = *lists.surfaces()[0];
    // Without a SURF chunk a surface keeps its defaults, where -1 means no image and even the
    // alpha is 0.
    EXPECT_EQ(s.imageIndex, -1);
    EXPECT_EQ(s.projectionAxis, 2);
    EXPECT_EQ(s.color, (std::array<float, 4>{0, 0, 0, 0}));
}

TEST(ObjectReader, ClipsWithAPathAlreadyListedAreDropped)
{
    // Clip 2 repeats the path of clip 1 and is dropped, and so is clip 7 from the second file,
    // since the comparison covers the whole list and not one file. That leaves 1, 3 and 8, in
    // order of reading.
    const auto first = formats::Lwo2Writer()
                           .stillClip(1, "Images/rock.jpg")
                           .stillClip(2, "Images/rock.jpg")
                           .stillClip(3, "images/rock.jpg")
                           .file();
    const auto second = formats::Lwo2Writer().stillClip(7, "Images/rock.jpg").stillClip(8, "C:/water.bmp").file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, first, "a.lwo"));
    ASSERT_TRUE(loadBytes(lists, second, "b.lwo"));
    ASSERT_EQ(lists.imageClipCount(), 3);
    EXPECT_EQ(lists.imageClips()[0]->index, 1);
    EXPECT_EQ(lists.imageClips()[1]->index, 3);  // paths compare with letter case
    EXPECT_EQ(lists.imageClips()[2]->index, 8);
    EXPECT_EQ(lists.imageClips()[2]->path, "C:/water.bmp");
}

TEST(ObjectReader, ClipSubChunksOtherThanStillsArePassedOver)
{
    // ISEQ comes before the still and GAMM after it, so both must be skipped by their length. The
    // four bytes at the end are too few for the 6 byte sub-chunk header and must not be read as
    // one.
    const auto bytes = formats::Lwo2Writer()
                           .chunk("CLIP", formats::Lwo2Bytes()
                                              .u4(4)
                                              .sub("ISEQ", formats::Lwo2Bytes().u1(3).u1(0).s0("seq"))
                                              .sub("STIL", formats::Lwo2Bytes().s0("a.png"))
                                              .sub("GAMM", formats::Lwo2Bytes().f4(2.2f))
                                              .u2(0) /* four stray bytes */.u2(0))
                           .file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    ASSERT_EQ(lists.imageClipCount(), 1);
    EXPECT_EQ(lists.imageClips()[0]->index, 4);
    EXPECT_EQ(lists.imageClips()[0]->path, "a.png");
}

TEST(SceneLists, FindObjectMatchesNamePrefixWithoutCaseAndLayerNumber)
{
    const auto twoLayers = formats::Lwo2Writer().layer(0, 0, {}, "").layer(1, 0, {}, "").file();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, twoLayers, "sor02.lwo"));
    ASSERT_TRUE(loadBytes(lists, twoLayers, "sor02_2.lwo"));
    // Objects 0 and 1 come from sor02.lwo, 2 and 3 from sor02_2.lwo.
    const auto& o = lists.objects();
    EXPECT_EQ(lists.findObject("SOR02", 1), o[0].get());
    // "sor02" begins both file names, and the first match in list order wins. A search text longer
    // than the file name, as in "sor02.lwo.x", matches nothing.
    EXPECT_EQ(lists.findObject("sor02", 2), o[1].get());
    EXPECT_EQ(lists.findObject("Sor02_2.LWO", 2), o[3].get());
    EXPECT_EQ(lists.findObject("sor02.lwo", 3), nullptr);
    EXPECT_EQ(lists.findObject("sor02.lwo.x", 1), nullptr);
    EXPECT_EQ(lists.findObject("", 2), o[1].get());
}

std::string captureTrace(const std::vector<std::uint8_t>& bytes)
{
    std::FILE* out = std::tmpfile();
    object::setObjectTrace(out);
    object::SceneLists lists;
    loadBytes(lists, bytes);
    // Trace output is turned off before the file is closed below, so the reader is not left with a
    // dead stream.
    object::setObjectTrace(nullptr);
    std::string text;
    std::rewind(out);
    // An int, because EOF has to stay distinct from every byte value.
    for (int c; (c = std::fgetc(out)) != EOF;) text.push_back(char(c));
    std::fclose(out);
    return text;
}

TEST(ObjectTrace, EnvelopesAreTracedOnlyWhenAsked)
{
    // 8 bytes of text with its terminator, 2 for the number and 10 of data make the (20) in the
    // trace. The data is dumped eight bytes to a row, so ten show a full row and a short one.
    formats::Lwo2Bytes channelData;
    channelData.s0("Channel").u2(3);
    for (int i = 0; i < 10; ++i) channelData.u1(std::uint8_t(i));
    const auto envelope = formats::Lwo2Bytes()
                              .u2(5)
                              .sub("TYPE", formats::Lwo2Bytes().u2(0x0302))
                              .sub("PRE ", formats::Lwo2Bytes().u2(1))
                              .sub("KEY ", formats::Lwo2Bytes().f4(0.5f).f4(2))
                              .sub("SPAN", formats::Lwo2Bytes().id4("TCB ").f4(0).f4(1).f4(-1))
                              .sub("CHAN", channelData)
                              .sub("NAME", formats::Lwo2Bytes().s0("Pos"))
                              .sub("WHAT", formats::Lwo2Bytes().u2(0));
    const auto bytes = formats::Lwo2Writer().chunk("ENVL", envelope).tags({"After"}).file();
    // The index is not a sub-chunk, so it stands in the first line after the total size. TYPE is
    // printed as hex and PRE as decimal. An id the trace does not know, WHAT, gets only its byte
    // count.
    const std::string expected = "ENVL [" + std::to_string(envelope.bytes.size()) +
                                 "] [5]\n"
                                 "\t[TYPE] (2) <0302>\n"
                                 "\t[PRE ] (2) <1>\n"
                                 "\t[KEY ] (8) <0.500000> <2.000000>\n"
                                 "\t[SPAN] (16) <TCB > <0.000000> <1.000000> <-1.000000>\n"
                                 "\t[CHAN] (20) <Channel> <3>\n"
                                 "\t<0x00> <0x01> <0x02> <0x03> <0x04> <0x05> <0x06> <0x07> \n"
                                 "\t<0x08> <0x09> \n"
                                 "\t[NAME] (4) <Pos>\n"
                                 "\t[WHAT] (2) (2 bytes)\n";
    EXPECT_EQ(captureTrace(bytes), expected);

    object::setObjectTrace(nullptr);
    testing::internal::CaptureStdout();
    object::SceneLists lists;
    ASSERT_TRUE(loadBytes(lists, bytes));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // The TAGS chunk after the envelope is still read, with or without a trace.
    EXPECT_EQ(lists.surfaceCount(), 1);
}

TEST(ImageClip, PictureEntryNameDropsDriveAndDirectories)
{
    // Only the forward slash separates folders. A drive prefix goes even without a slash after it,
    // so D:images\rock.jpg keeps its backslash and loses just the D: part.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:/images/rock.jpg", "rock.jpg"},
        {"C:rock.jpg", "rock.jpg"},
        {"images\\rock.jpg", "images\\rock.jpg"},
        {"D:images\\rock.jpg", "images\\rock.jpg"},
        {"rock.jpg", "rock.jpg"},
        {"a/b/c/rock.jpg", "rock.jpg"},
        {"/rock.jpg", "rock.jpg"},
        {"C:/rock.jpg", "rock.jpg"},
        {"", ""},
    };
    for (const auto& [path, name] : cases) EXPECT_EQ(object::ImageClip::pictureEntryName(path), name) << path;
}

}  // namespace
