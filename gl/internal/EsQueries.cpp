// The query table: every name we answer, with the group and field it reads.
#include "gl/internal/EsQueries.h"

#include "gl/internal/EsAttributes.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <type_traits>

namespace gl {

namespace {

void put(QueryValues& values, double value) { values.at[values.count++] = value; }

template <typename T, std::size_t N>
void put(QueryValues& values, const std::array<T, N>& all)
{
    for (const T& value : all) put(values, double(value));
}

void put(QueryValues& values, std::initializer_list<double> all)
{
    for (double value : all) put(values, value);
}

using Reader = void (*)(const QuerySource& source, QueryValues& values);

// The member at the end of a path of members.
template <auto First, auto... Rest>
const auto& memberAt(const auto& from)
{
    if constexpr (sizeof...(Rest) == 0)
        return from.*First;
    else
        return memberAt<Rest...>(from.*First);
}

// A field of the state, named by the path of members from FixedState to it.
template <auto... Path>
void field(const QuerySource& source, QueryValues& values)
{
    put(values, memberAt<Path...>(source.state));
}

template <auto Member>
void pixel(const QuerySource& source, QueryValues& values)
{
    put(values, double(source.pixels.*Member));
}

template <auto Value>
void constant(const QuerySource&, QueryValues& values)
{
    put(values, double(Value));
}

const std::vector<Mat4>& activeTextureStack(const QuerySource& s)
{
    return s.matrices.texture[static_cast<std::size_t>(s.state.texture.activeUnit)];
}

constexpr char kExtensions[] = "GL_ARB_multitexture";

struct Query {
    GLenum name;
    Reader read;
};

using S = FixedState;

constexpr Query kQueries[] = {
    // transform
    {GL_MODELVIEW_MATRIX, [](const QuerySource& s, QueryValues& v) { put(v, s.matrices.modelview.back()); }},
    {GL_PROJECTION_MATRIX, [](const QuerySource& s, QueryValues& v) { put(v, s.matrices.projection.back()); }},
    {GL_TEXTURE_MATRIX, [](const QuerySource& s, QueryValues& v) { put(v, activeTextureStack(s).back()); }},
    {GL_MODELVIEW_STACK_DEPTH,
     [](const QuerySource& s, QueryValues& v) { put(v, double(s.matrices.modelview.size())); }},
    {GL_PROJECTION_STACK_DEPTH,
     [](const QuerySource& s, QueryValues& v) { put(v, double(s.matrices.projection.size())); }},
    {GL_TEXTURE_STACK_DEPTH,
     [](const QuerySource& s, QueryValues& v) { put(v, double(activeTextureStack(s).size())); }},
    {GL_MAX_MODELVIEW_STACK_DEPTH, constant<kModelviewDepth>},
    {GL_MAX_PROJECTION_STACK_DEPTH, constant<kProjectionDepth>},
    {GL_MAX_TEXTURE_STACK_DEPTH, constant<kTextureDepth>},
    {GL_MATRIX_MODE, field<&S::transform, &TransformGroup::matrixMode>},
    {GL_VIEWPORT, field<&S::viewport, &ViewportGroup::rectangle>},
    // current values
    {GL_CURRENT_COLOR, field<&S::current, &CurrentGroup::vertex, &Vertex::colour>},
    {GL_CURRENT_NORMAL, field<&S::current, &CurrentGroup::vertex, &Vertex::normal>},
    {GL_CURRENT_TEXTURE_COORDS,
     [](const QuerySource& s, QueryValues& v) {
         const auto& texCoord = s.state.current.vertex.texCoord;
         put(v, {texCoord[0], texCoord[1], 0.0, 1.0});
     }},
    {GL_CURRENT_RASTER_POSITION,
     [](const QuerySource& s, QueryValues& v) {
         const auto& window = s.state.current.raster.window;
         put(v, {window[0], window[1], window[2], 1.0});
     }},
    {GL_CURRENT_RASTER_COLOR, field<&S::current, &CurrentGroup::raster, &RasterPosition::colour>},
    {GL_CURRENT_RASTER_POSITION_VALID, field<&S::current, &CurrentGroup::raster, &RasterPosition::valid>},
    // lighting
    {GL_LIGHT_MODEL_AMBIENT, field<&S::lighting, &LightingGroup::sceneAmbient>},
    {GL_LIGHT_MODEL_LOCAL_VIEWER, field<&S::lighting, &LightingGroup::localViewer>},
    {GL_LIGHT_MODEL_TWO_SIDE, field<&S::lighting, &LightingGroup::twoSide>},
    {GL_COLOR_MATERIAL_FACE, field<&S::lighting, &LightingGroup::colourMaterialFace>},
    {GL_COLOR_MATERIAL_PARAMETER, field<&S::lighting, &LightingGroup::colourMaterialMode>},
    {GL_SHADE_MODEL, field<&S::lighting, &LightingGroup::shadeModel>},
    {GL_MAX_LIGHTS, constant<kLights>},
    // fog
    {GL_FOG_COLOR, field<&S::fog, &FogGroup::colour>},
    {GL_FOG_DENSITY, field<&S::fog, &FogGroup::density>},
    {GL_FOG_START, field<&S::fog, &FogGroup::start>},
    {GL_FOG_END, field<&S::fog, &FogGroup::end>},
    {GL_FOG_MODE, field<&S::fog, &FogGroup::mode>},
    // texturing
    {GL_TEXTURE_BINDING_2D, [](const QuerySource& s, QueryValues& v) { put(v, s.state.texture.active().binding); }},
    {GL_ACTIVE_TEXTURE,
     [](const QuerySource& s, QueryValues& v) { put(v, double(GL_TEXTURE0 + s.state.texture.activeUnit)); }},
    {GL_MAX_TEXTURE_UNITS, constant<kTextureUnits>},
    // colour, depth and polygon
    {GL_COLOR_CLEAR_VALUE, field<&S::colourBuffer, &ColourBufferGroup::clearColour>},
    {GL_BLEND_SRC, field<&S::colourBuffer, &ColourBufferGroup::blendSource>},
    {GL_BLEND_DST, field<&S::colourBuffer, &ColourBufferGroup::blendDestination>},
    {GL_DEPTH_CLEAR_VALUE, field<&S::depth, &DepthBufferGroup::clearDepth>},
    {GL_DEPTH_FUNC, field<&S::depth, &DepthBufferGroup::func>},
    {GL_CULL_FACE_MODE, field<&S::polygon, &PolygonGroup::cullFaceMode>},
    {GL_PERSPECTIVE_CORRECTION_HINT, field<&S::hints, &HintGroup::perspective>},
    // display lists
    {GL_LIST_BASE, field<&S::list, &ListGroup::base>},
    {GL_LIST_INDEX, [](const QuerySource& s, QueryValues& v) { put(v, s.listIndex); }},
    {GL_LIST_MODE, [](const QuerySource& s, QueryValues& v) { put(v, s.listMode); }},
    {GL_MAX_LIST_NESTING, constant<kListNesting>},
    // attribute stacks
    {GL_ATTRIB_STACK_DEPTH, [](const QuerySource& s, QueryValues& v) { put(v, double(s.attribDepth)); }},
    {GL_CLIENT_ATTRIB_STACK_DEPTH, [](const QuerySource& s, QueryValues& v) { put(v, double(s.clientAttribDepth)); }},
    {GL_MAX_ATTRIB_STACK_DEPTH, constant<kAttribDepth>},
    {GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, constant<kAttribDepth>},
    // pixel storage
    {GL_UNPACK_ALIGNMENT, pixel<&PixelStore::unpackAlignment>},
    {GL_UNPACK_ROW_LENGTH, pixel<&PixelStore::unpackRowLength>},
    {GL_UNPACK_SKIP_ROWS, pixel<&PixelStore::unpackSkipRows>},
    {GL_UNPACK_SKIP_PIXELS, pixel<&PixelStore::unpackSkipPixels>},
    {GL_UNPACK_LSB_FIRST, pixel<&PixelStore::unpackLsbFirst>},
    {GL_PACK_ALIGNMENT, pixel<&PixelStore::packAlignment>},
    {GL_PACK_ROW_LENGTH, pixel<&PixelStore::packRowLength>},
};

}  // namespace

bool queryState(const QuerySource& source, GLenum name, QueryValues& values)
{
    values.count = 0;
    const auto found =
        std::find_if(std::begin(kQueries), std::end(kQueries), [name](const Query& q) { return q.name == name; });
    if (found != std::end(kQueries)) {
        found->read(source, values);
        return true;
    }
    const std::uint32_t bit = enableBitOf(name, source.state.texture.activeUnit);
    if (bit) put(values, source.state.on(bit) ? 1.0 : 0.0);
    return bit != 0;
}

template <typename Value>
bool EsQueries::query(GLenum name, Value* params) const
{
    const GLenum listMode = core_.compileAndExecute ? GL_COMPILE_AND_EXECUTE : GL_COMPILE;
    const QuerySource source{core_.state,
                             core_.pixels,
                             core_.matrices,
                             core_.compiling ? core_.compilingName : 0,
                             listMode,
                             settings_.attribDepth(),
                             settings_.clientAttribDepth()};
    QueryValues values;
    if (!queryState(source, name, values)) return false;
    for (size_t i = 0; i < values.count; ++i) {
        if constexpr (std::is_integral_v<Value>)
            params[i] = static_cast<Value>(std::lround(values.at[i]));
        else
            params[i] = static_cast<Value>(values.at[i]);
    }
    return true;
}

void EsQueries::GetFloatv(GLenum pname, GLfloat* params)
{
    if (!query(pname, params)) glGetFloatv(pname, params);
}

void EsQueries::GetDoublev(GLenum pname, GLdouble* params)
{
    if (query(pname, params)) return;
    GLfloat single[16] = {};
    glGetFloatv(pname, single);
    std::copy(single, single + 16, params);
}

void EsQueries::GetIntegerv(GLenum pname, GLint* params)
{
    if (!query(pname, params)) glGetIntegerv(pname, params);
}

const GLubyte* EsQueries::GetString(GLenum name)
{
    if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>(kExtensions);
    return glGetString(name);
}

GLenum EsQueries::GetError() { return core_.takeError(); }

}  // namespace gl
