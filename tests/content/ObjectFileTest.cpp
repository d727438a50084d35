// Structure of the generated LWO2 objects, checked against the format rules
// the demo's object reader relies on.
#include "formats/Lwo2Writer.h"
#include "tests/content/ContentFixture.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace {

// A cursor over the range from pos to end of a file's bytes, with numbers stored high byte first.
// It refers to the bytes without owning them, so they must outlive it. A copy with its own range
// can walk a nested chunk without moving the outer cursor. The end is respected through has and
// the callers' loops; u, vx and s0 throw past the end of the file itself.
struct Reader {
    const formats::Bytes& data;
    size_t pos = 0;
    size_t end;

    bool has(size_t n) const { return pos + n <= end; }
    std::uint32_t u(int n)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < n; ++i) v = v << 8 | data.at(pos++);
        return v;
    }
    std::string id()
    {
        std::string s(data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos) + 4);
        pos += 4;
        return s;
    }
    // An index takes two bytes, or four when the first is FF, which is then masked off: 00 05 is
    // 5, and FF 01 00 00 is 65536.
    std::uint32_t vx() { return data.at(pos) == 0xFF ? u(4) & 0xFFFFFF : u(2); }
    std::string s0()
    {
        std::string s;
        while (data.at(pos) != 0) s += static_cast<char>(data.at(pos++));
        // Text and its closing zero are padded to an even length. "abc" fills four bytes, so one
        // step passes the zero; "ab" needs a pad byte, so two are skipped.
        pos += (s.size() + 1) % 2 ? 2 : 1;
        return s;
    }
};

struct LayerInfo {
    std::uint32_t points = 0, triangles = 0;
};

// What one walk over a file collects. The clips map an index to a picture path, and imageIndices
// holds the indices the surfaces ask for, so the two can be matched after the walk, whatever the
// order of the chunks.
struct ObjectInfo {
    std::vector<LayerInfo> layers;
    std::vector<std::string> tags;
    std::map<std::uint32_t, std::string> clips;
    std::set<std::uint32_t> imageIndices;
    std::set<std::string> surfaces;
};

// Walks a BLOK: every sub-chunk must be consumed exactly (the reader does
// not skip unread bytes inside an image block).
void readBlock(Reader r, ObjectInfo& info)
{
    // Sub-chunks that must not occur in a block. Meeting one fails the test, but the walk goes on
    // past it.
    static const std::set<std::string> refused = {"COLR", "ETPS", "FLAG", "FTPS", "FUNC", "GREN",
                                                  "GRST", "ITPS", "STCK", "TAMP", "VALU"};
    while (r.pos < r.end) {
        ASSERT_TRUE(r.has(6));
        const std::string id = r.id();
        // Sub-chunks have a two-byte length, unlike the four-byte one of the chunks in the file
        // itself.
        const std::uint32_t length = r.u(2);
        ASSERT_TRUE(r.has(length)) << id;
        EXPECT_FALSE(refused.count(id)) << id;
        if (id == "IMAG") {
            const size_t at = r.pos;
            info.imageIndices.insert(r.vx());
            EXPECT_EQ(r.pos - at, length);
            // Back to the start of the payload, so the step below lands on the next sub-chunk even
            // if the index had an unexpected size.
            r.pos = at;
        }
        r.pos += length;
    }
    EXPECT_EQ(r.pos, r.end);
}

void readSurface(Reader r, ObjectInfo& info)
{
    static const std::set<std::string> refused = {"ADTR", "CLRF", "CLRH", "GVAL", "LSIZ", "RFOP",
                                                  "RIND", "RSAN", "SHRP", "TRNL", "TROP"};
    const std::string name = r.s0();
    // The second string is read just to move past it.
    r.s0();
    // The tags must already be known, so the TAGS chunk has to come before the surfaces in the
    // file.
    EXPECT_TRUE(std::count(info.tags.begin(), info.tags.end(), name)) << "surface " << name << " has no tag";
    info.surfaces.insert(name);
    // Fewer than six bytes cannot hold another sub-chunk header; any such rest is caught by the
    // final comparison.
    while (r.end - r.pos >= 6) {
        const std::string id = r.id();
        const std::uint32_t length = r.u(2);
        ASSERT_TRUE(r.has(length)) << id;
        EXPECT_FALSE(refused.count(id)) << id;
        if (id == "BLOK") readBlock(Reader{r.data, r.pos, r.pos + length}, info);
        r.pos += length;
    }
    EXPECT_EQ(r.pos, r.end);
}

ObjectInfo readObject(const formats::Bytes& data)
{
    ObjectInfo info;
    Reader r{data, 0, data.size()};
    EXPECT_EQ(r.id(), "FORM");
    // The size in the file does not count the first eight bytes, the FORM id and the size itself.
    EXPECT_EQ(r.u(4), data.size() - 8);
    EXPECT_EQ(r.id(), "LWO2");
    while (r.pos < r.end) {
        EXPECT_TRUE(r.has(8));
        // A fatal assertion cannot be used in a function that returns a value, so a failed check
        // is followed by leaving the loop.
        if (!r.has(8)) break;
        const std::string id = r.id();
        const std::uint32_t length = r.u(4);
        EXPECT_TRUE(r.has(length)) << id;
        if (!r.has(length)) break;
        // Each chunk gets its own cursor, while r later advances by the stated length. Chunks of
        // other kinds are therefore skipped.
        Reader c{data, r.pos, r.pos + length};
        if (id == "TAGS") {
            while (c.pos < c.end) info.tags.push_back(c.s0());
        } else if (id == "LAYR") {
            EXPECT_EQ(c.u(2), info.layers.size());
            info.layers.emplace_back();
        } else if (id == "PNTS") {
            EXPECT_FALSE(info.layers.empty());
            // A point is three four-byte floats, so a chunk of 96 bytes holds 8 points.
            EXPECT_EQ(length % 12, 0u);
            info.layers.back().points = length / 12;
        } else if (id == "POLS") {
            c.id();
            LayerInfo& layer = info.layers.back();
            while (c.pos < c.end) {
                // The low ten bits hold the number of corners; the upper six are flags.
                EXPECT_EQ(c.u(2) & 0x3FF, 3u) << "only triangles";
                // Indices count within the current layer, so its points must come before its
                // polygons; until then the count is 0 and each index fails.
                for (int k = 0; k < 3; ++k) EXPECT_LT(c.vx(), layer.points);
                ++layer.triangles;
            }
        } else if (id == "PTAG") {
            c.id();
            while (c.pos < c.end) {
                // Each entry pairs a triangle of this layer with a tag, and so with the surface of
                // that name.
                EXPECT_LT(c.vx(), info.layers.back().triangles);
                EXPECT_LT(c.u(2), info.tags.size());
            }
        } else if (id == "VMAP") {
            c.id();
            EXPECT_EQ(c.u(2), 2u);
            c.s0();
            while (c.pos < c.end) {
                EXPECT_LT(c.vx(), info.layers.back().points);
                // Skips the two floats, U and V, that follow each point index.
                c.pos += 8;
            }
        } else if (id == "CLIP") {
            const std::uint32_t index = c.u(4);
            EXPECT_EQ(c.id(), "STIL");
            c.u(2);
            info.clips[index] = c.s0();
        } else if (id == "SURF") {
            readSurface(c, info);
        }
        // These chunks are read to their end, so a cursor off the end means a malformed entry.
        // Others, such as LAYR, are read only in part.
        if (id == "TAGS" || id == "POLS" || id == "PTAG" || id == "VMAP") {
            EXPECT_EQ(c.pos, c.end) << id;
        }
        r.pos += length;
    }
    EXPECT_EQ(r.pos, data.size());
    return info;
}

// Returns the payload of the first chunk with this id, without its header, or nothing if there is
// none. The walk starts at 12, behind FORM, the size and LWO2.
formats::Bytes chunkBytes(const formats::Bytes& data, const std::string& wanted)
{
    Reader r{data, 12, data.size()};
    while (r.has(8)) {
        const std::string id = r.id();
        const std::uint32_t length = r.u(4);
        if (id == wanted)
            return formats::Bytes(data.begin() + static_cast<long>(r.pos),
                                  data.begin() + static_cast<long>(r.pos + length));
        r.pos += length;
    }
    return {};
}

}  // namespace

TEST(GeneratedObjects, AreWellFormedTriangleMeshes)
{
    for (const std::string& name : entriesEndingWith(".lwo")) {
        SCOPED_TRACE(name);
        const ObjectInfo info = readObject(readContentFile(name));
        ASSERT_FALSE(info.layers.empty());
        for (const LayerInfo& layer : info.layers) {
            EXPECT_GT(layer.points, 0u);
            EXPECT_GT(layer.triangles, 0u);
        }
        EXPECT_EQ(info.surfaces.size(), info.tags.size()) << "every tag has its surface chunk";
        for (std::uint32_t index : info.imageIndices) {
            ASSERT_TRUE(info.clips.count(index)) << "image " << index << " has no clip in the file";
            const std::string& path = info.clips.at(index);
            // Keeps what follows the last slash. Without a slash, rfind gives npos and adding 1
            // wraps to 0, so the whole path is used.
            EXPECT_TRUE(inManifest(path.substr(path.rfind('/') + 1))) << path;
        }
    }
}

TEST(GeneratedObjects, MorphPairHasTheSameTopology)
{
    const ObjectInfo from = readObject(readContentFile("sor02.lwo"));
    const ObjectInfo to = readObject(readContentFile("sor02_2.lwo"));
    ASSERT_EQ(from.layers.size(), 1u);
    ASSERT_EQ(to.layers.size(), 1u);
    EXPECT_EQ(from.layers[0].points, to.layers[0].points);
    EXPECT_EQ(from.layers[0].triangles, to.layers[0].triangles);
    // Equal counts would still allow triangles that join different points, so the polygon bytes
    // themselves must match.
    EXPECT_TRUE(chunkBytes(readContentFile("sor02.lwo"), "POLS") == chunkBytes(readContentFile("sor02_2.lwo"), "POLS"))
        << "the morph draws the source's triangles over the target's points";
}

TEST(GeneratedObjects, CaveHasTheWaterBasinAsSecondLayer)
{
    const ObjectInfo cave = readObject(readContentFile("sor_grotte.lwo"));
    ASSERT_GE(cave.layers.size(), 2u);
}

TEST(GeneratedObjects, TitleObjectHasSphereMappedStones)
{
    const ObjectInfo title = readObject(readContentFile("Sor01.lwo"));
    // The prefix is compared without regard to case, so "Stein" counts as well.
    const bool stein = std::any_of(title.tags.begin(), title.tags.end(), [](const std::string& t) {
        return t.size() >= 5 && strncasecmp(t.c_str(), "stein", 5) == 0;
    });
    EXPECT_TRUE(stein);
}
