// Finds font files by family name through fontconfig, for the FreeType
// rasteriser (FontRasterizer.cpp).
#include "platform/internal/FontFaces.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <memory>

namespace platform {

namespace {

struct PatternDeleter {
    void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

struct ConfigDeleter {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using ConfigPtr = std::unique_ptr<FcConfig, ConfigDeleter>;

// The font fontconfig picks for a family name (none: no name at all).
bool matchFace(FcConfig* config, const std::string& family, bool bold, FaceMatch& match)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) return false;
    if (!family.empty()) FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(config, pattern.get(), FcMatchPattern)) return false;
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr found(FcFontMatch(config, pattern.get(), &result));
    if (!found) return false;
    FcChar8* text = nullptr;
    if (FcPatternGetString(found.get(), FC_FILE, 0, &text) != FcResultMatch) return false;
    match.file = reinterpret_cast<const char*>(text);
    for (int i = 0; FcPatternGetString(found.get(), FC_FAMILY, i, &text) == FcResultMatch; ++i)
        match.families.emplace_back(reinterpret_cast<const char*>(text));
    FcPatternGetInteger(found.get(), FC_INDEX, 0, &match.index);
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetInteger(found.get(), FC_WEIGHT, 0, &weight);
    match.bold = weight >= FC_WEIGHT_DEMIBOLD;
    return true;
}

// fontconfig always answers with some font. The requested face counts as
// found when the font carries its name, or when naming it changed the choice
// (a metric-compatible alias such as Liberation Sans for Arial).
bool requestedFaceFound(FcConfig* config, const std::string& requested, const FaceMatch& match, bool bold)
{
    for (const std::string& family : match.families)
        if (strcasecmp(family.c_str(), requested.c_str()) == 0) return true;
    FaceMatch unnamed;
    return matchFace(config, "", bold, unnamed) && unnamed.file != match.file;
}

// A configuration of its own (rather than fontconfig's process-wide one)
// leaves nothing behind once the face is found.
}  // namespace

bool findFace(const FontRequest& request, FaceMatch& match, bool& fallback)
{
    const ConfigPtr config(FcInitLoadConfigAndFonts());
    if (!config) return false;
    fallback = false;
    if (!request.face.empty() && matchFace(config.get(), request.face, request.bold, match) &&
        requestedFaceFound(config.get(), request.face, match, request.bold))
        return true;
    fallback = true;
    match = FaceMatch{};
    return matchFace(config.get(), request.fixedPitch ? "monospace" : "sans-serif", request.bold, match);
}

}  // namespace platform
