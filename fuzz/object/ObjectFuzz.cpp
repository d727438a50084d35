// Any bytes as an object file, read by both rule sets (the demo's, and
// LightWave's with its LWO3 and LWOB forms): a pack entry of exactly that
// size (no zero padding, so any read past the end is caught), read with the
// trace on so that its formatting is exercised too. Every triangle must
// point into its layer's points.
#include "fuzz/FuzzInputs.h"
#include "object/ObjectFileReader.h"
#include "object/ObjectTrace.h"

#include <cstdio>
#include <cstdlib>

namespace {

void checkTriangles(const object::SceneLists& lists)
{
    for (const auto& object : lists.objects()) {
        const object::MeshPoint* first = object->points.data();
        for (const object::MeshTriangle& t : object->triangles) {
            for (int k = 0; k < 3; ++k) {
                const std::size_t index = std::size_t(t.cornerIndices[k]);
                if (index >= object->points.size() || t.corners[k] != first + index) std::abort();
            }
        }
    }
}

}  // namespace

void fuzzObject(FuzzInput input)
{
    static std::FILE* const sink = [] {
        std::FILE* out = std::fopen("/dev/null", "w");
        object::setObjectTrace(out);
        return out;
    }();
    (void)sink;
    if (input.size() > 0xFFFFFFFFu) return;
    pack::PackEntry entry;
    entry.name = "fuzz.lwo";
    entry.bytes.assign(input.begin(), input.end());
    entry.size = std::uint32_t(input.size());
    entry.present = true;
    for (const object::ObjectRules rules : {object::ObjectRules::Demo, object::ObjectRules::LightWave}) {
        object::SceneLists lists;
        std::string damage;
        object::loadObjectFile(entry, lists, rules, &damage);
        object::describeObjectForm(entry);
        checkTriangles(lists);
    }
}
