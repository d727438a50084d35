#include "engine/internal/Extensions.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* extensions;
    bool expected;
};

TEST(Extensions, MultitextureLookUp)
{
    const Case cases[] = {
        {"GL_EXT_bgra GL_ARB_multitexture", true},        // last name, no trailing space
        {"GL_ARB_multitexture GL_EXT_bgra ", true},       // first name
        {"GL_EXT_a gl_arb_MULTITEXTURE GL_EXT_b", true},  // case is ignored
        {"GL_ARB_multitex GL_EXT_bgra", false},           // a prefix is not the name
        {"GL_ARB_multitexture_extra", false},             // nor is a longer name
        {"XGL_ARB_multitexture", false},
        {"", false},
        {"GL_EXT_a  GL_ARB_multitexture", true},  // an empty name between two spaces
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine::hasExtension(c.extensions, "GL_ARB_multitexture"), c.expected) << c.extensions;
    EXPECT_FALSE(engine::hasExtension(nullptr, "GL_ARB_multitexture"));
}

}  // namespace
