// The capability table and the attribute-bit table, and the two stacks.
#include "gl/internal/EsAttributes.h"

#include <algorithm>
#include <iterator>

namespace gl {

namespace {

struct Capability {
    GLenum cap;
    std::uint32_t bit;  // for a unit's capability, unit 0's
    bool perUnit;
    bool esKeeps;
};

constexpr Capability kCapabilities[] = {
    {GL_LIGHTING, EnableLighting, false, false},
    {GL_COLOR_MATERIAL, EnableColourMaterial, false, false},
    {GL_FOG, EnableFog, false, false},
    {GL_NORMALIZE, EnableNormalize, false, false},
    {GL_TEXTURE_2D, EnableTexture2D, true, false},
    {GL_TEXTURE_GEN_S, EnableGenS, true, false},
    {GL_TEXTURE_GEN_T, EnableGenT, true, false},
    {GL_BLEND, EnableBlend, false, true},
    {GL_DEPTH_TEST, EnableDepthTest, false, true},
    {GL_CULL_FACE, EnableCullFace, false, true},
};

const Capability* capability(GLenum cap)
{
    const auto found = std::find_if(std::begin(kCapabilities), std::end(kCapabilities),
                                    [cap](const Capability& c) { return c.cap == cap; });
    return found == std::end(kCapabilities) ? nullptr : found;
}

template <auto... Groups>
void copyGroups(FixedState& to, const FixedState& from)
{
    ((to.*Groups = from.*Groups), ...);
}

// An attribute bit: the groups it saves whole and the enables it saves
// with them.
struct AttribGroup {
    GLbitfield bit;
    void (*restore)(FixedState& to, const FixedState& from);
    std::uint32_t enables;
};

constexpr AttribGroup kAttribGroups[] = {
    {GL_CURRENT_BIT, copyGroups<&FixedState::current>, 0},
    {GL_ENABLE_BIT, copyGroups<>, kAllEnables},
    {GL_TRANSFORM_BIT, copyGroups<&FixedState::transform>, EnableNormalize},
    {GL_LIGHTING_BIT, copyGroups<&FixedState::lighting>, EnableLighting | EnableColourMaterial | kLightEnables},
    {GL_FOG_BIT, copyGroups<&FixedState::fog>, EnableFog},
    {GL_TEXTURE_BIT, copyGroups<&FixedState::texture>, kUnitEnables},
    {GL_COLOR_BUFFER_BIT, copyGroups<&FixedState::colourBuffer>, EnableBlend},
    {GL_DEPTH_BUFFER_BIT, copyGroups<&FixedState::depth>, EnableDepthTest},
    {GL_POLYGON_BIT, copyGroups<&FixedState::polygon>, EnableCullFace},
    {GL_VIEWPORT_BIT, copyGroups<&FixedState::viewport>, 0},
    {GL_HINT_BIT, copyGroups<&FixedState::hints>, 0},
    {GL_LIST_BIT, copyGroups<&FixedState::list>, 0},
};

}  // namespace

std::uint32_t enableBitOf(GLenum cap, int activeUnit)
{
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + kLights) return lightBit(static_cast<int>(cap - GL_LIGHT0));
    const Capability* c = capability(cap);
    if (!c) return 0;
    return c->perUnit ? unitBit(c->bit, activeUnit) : c->bit;
}

bool esKeepsCapability(GLenum cap)
{
    const Capability* c = capability(cap);
    return c && c->esKeeps;
}

bool AttribStack::push(const FixedState& state, GLbitfield mask)
{
    if (saved_.size() >= kAttribDepth) return false;
    saved_.push_back({state, mask});
    return true;
}

bool AttribStack::pop(FixedState& state)
{
    if (saved_.empty()) return false;
    const Saved saved = std::move(saved_.back());
    saved_.pop_back();
    std::uint32_t enables = 0;
    for (const AttribGroup& group : kAttribGroups) {
        if (!(saved.mask & group.bit)) continue;
        group.restore(state, saved.state);
        enables |= group.enables;
    }
    state.enables = (state.enables & ~enables) | (saved.state.enables & enables);
    return true;
}

bool ClientAttribStack::push(const PixelStore& pixels)
{
    if (saved_.size() >= kAttribDepth) return false;
    saved_.push_back(pixels);
    return true;
}

bool ClientAttribStack::pop(PixelStore& pixels)
{
    if (saved_.empty()) return false;
    pixels = saved_.back();
    saved_.pop_back();
    return true;
}

}  // namespace gl
