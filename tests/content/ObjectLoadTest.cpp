// Every generated object read back through the demo's own object reader
// gives the layers, points, triangles, surfaces and clips it was made from.
#include "content/Objects.h"
#include "object/ObjectFileReader.h"
#include "tests/content/ContentFixture.h"

#include <cmath>

namespace {

pack::PackEntry entryFor(const std::string& name) { return pack::PackEntry::holding(name, readContentFile(name)); }

// Turns the projection's enum value into a single flag: 0 gives 0x10, 1 gives 0x20, 2 gives 0x40.
std::uint32_t projectionBit(formats::Projection p) { return 0x10u << static_cast<unsigned>(p); }

// Calls releaseLists when it goes out of scope, so each file's scene is cleared before the next
// one, and also when a fatal assertion leaves the test early.
class ReadBack : public object::SceneLists {
public:
    ~ReadBack() { releaseLists(); }
};

}  // namespace

TEST(GeneratedObjects, ReadBackThroughTheObjectReader)
{
    for (const std::string& name : entriesEndingWith(".lwo")) {
        SCOPED_TRACE(name);
        // The object is made again in memory as the expected result, while the entry beside it
        // holds the bytes the build wrote. A difference can therefore come from the writer, the
        // reader or the maker.
        const content::ObjectFile made = content::makeObject(name);
        const pack::PackEntry entry = entryFor(name);
        ReadBack scene;
        ASSERT_TRUE(object::loadObjectFile(entry, scene));

        // The sizes are checked with fatal assertions here and below because the loops index both
        // sides together, and a shorter list would be read past its end.
        ASSERT_EQ(scene.objects().size(), made.layers.size());
        for (size_t l = 0; l < made.layers.size(); ++l) {
            const content::Layer& layer = made.layers[l];
            const object::MeshObject& object = *scene.objects()[l];
            // The maker counts layers from 0 and the reader from 1, so layer 0 must come back as
            // 1.
            EXPECT_EQ(object.layerNumber, layer.number + 1);
            EXPECT_EQ(object.itemName, layer.name);
            EXPECT_EQ(object.fileName, name);
            ASSERT_EQ(object.pointCount(), layer.mesh.points.size());
            ASSERT_EQ(object.triangleCount(), layer.mesh.triangles.size());
            for (size_t i = 0; i < layer.mesh.points.size(); ++i) {
                const content::Vec3 p = layer.mesh.points[i];
                // Compared for equality without a tolerance: a coordinate has to survive writing
                // and reading with its exact value, and in the same axis order.
                ASSERT_EQ(object.points[i].position, (std::array<float, 3>{p.x, p.y, p.z})) << "point " << i;
            }
            for (size_t t = 0; t < layer.mesh.triangles.size(); ++t) {
                const content::Triangle& tri = layer.mesh.triangles[t];
                const object::MeshTriangle& read = object.triangles[t];
                // Counter-clockwise as made, in OpenGL coordinates.
                EXPECT_EQ(read.cornerIndices,
                          (std::array<std::int32_t, 3>{std::int32_t(tri.a), std::int32_t(tri.b), std::int32_t(tri.c)}));
                ASSERT_NE(read.surface, nullptr);
                EXPECT_EQ(read.surface->name, made.surfaces[tri.surface].name);
                // The maker keeps texture coordinates per point and the reader per triangle
                // corner, so the first corner is compared with the entry of point a.
                if (layer.mesh.hasUv) {
                    EXPECT_EQ(read.uv[0][0], layer.mesh.uvs[tri.a].u);
                    EXPECT_EQ(read.uv[0][1], layer.mesh.uvs[tri.a].v);
                }
            }
        }

        ASSERT_EQ(scene.surfaces().size(), made.surfaces.size());
        for (size_t s = 0; s < made.surfaces.size(); ++s) {
            const formats::SurfaceSpec& spec = made.surfaces[s];
            const object::Surface& read = *scene.surfaces()[s];
            SCOPED_TRACE(spec.name);
            EXPECT_EQ(read.name, spec.name);
            // The reader's colour already has the diffuse level multiplied in: 0.8 with a diffuse
            // of 0.5 reads back as 0.4. The product may round, hence the float comparison.
            EXPECT_FLOAT_EQ(read.color[0], spec.colour[0] * spec.diffuse);
            EXPECT_FLOAT_EQ(read.color[3], 1.0f);
            EXPECT_EQ(read.transparency, spec.transparency);
            EXPECT_EQ(read.smooth, spec.smooth);
            EXPECT_EQ(read.doubleSided(), spec.doubleSided);
            if (spec.image) {
                EXPECT_EQ(read.imageIndex, static_cast<std::int32_t>(spec.image->clip));
                // The whole flag word is compared, so a second projection bit set by mistake would
                // fail too.
                EXPECT_EQ(read.projectionFlags, projectionBit(spec.image->projection));
                EXPECT_EQ(read.projectionAxis, static_cast<std::uint8_t>(spec.image->axis));
                EXPECT_EQ(read.projectionSize[0], spec.image->size[0]);
            } else {
                // A surface without a picture is marked by -1, since 0 could be taken for an
                // index.
                EXPECT_EQ(read.imageIndex, -1);
            }
        }
        ASSERT_EQ(scene.imageClips().size(), made.clips.size());
        for (size_t c = 0; c < made.clips.size(); ++c) {
            EXPECT_EQ(scene.imageClips()[c]->index, static_cast<std::int32_t>(made.clips[c].index));
            EXPECT_EQ(scene.imageClips()[c]->path, made.clips[c].path);
            // The stored path is reduced to an entry name the way the object code does it, and
            // that name must exist in the manifest for the picture to be found.
            EXPECT_TRUE(inManifest(std::string(object::ImageClip::pictureEntryName(made.clips[c].path))));
        }
    }
}
