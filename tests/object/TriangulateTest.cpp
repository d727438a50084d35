#include "object/internal/Triangulate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

double signedArea2d(const object::Corner3& a, const object::Corner3& b, const object::Corner3& c)
{
    return 0.5 * ((double(b[0]) - a[0]) * (double(c[1]) - a[1]) - (double(b[1]) - a[1]) * (double(c[0]) - a[0]));
}

double outlineArea(const std::vector<object::Corner3>& p)
{
    double area = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const object::Corner3& a = p[i];
        const object::Corner3& b = p[(i + 1) % p.size()];
        area += 0.5 * (double(a[0]) * b[1] - double(b[0]) * a[1]);
    }
    return area;
}

// Simple outlines in the x, y plane, in either winding: n - 2 triangles,
// all turning like the outline, covering exactly its area.
TEST(Triangulate, SimpleOutlinesAreCoveredExactly)
{
    std::vector<std::pair<const char*, std::vector<object::Corner3>>> cases = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"U", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {2, 3, 0}, {2, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}}},
        {"arrow", {{0, 0, 0}, {4, 2, 0}, {0, 4, 0}, {1, 2, 0}}},
        {"collinear corner", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}},
    };
    // A star of 12 points (concave at every other corner).
    std::vector<object::Corner3> star;
    for (int i = 0; i < 24; ++i) {
        const double angle = i * std::numbers::pi / 12;
        const double radius = i % 2 == 0 ? 2.0 : 0.7;
        star.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0});
    }
    cases.push_back({"star", star});
    for (auto& [what, outline] : cases) {
        for (bool reversed : {false, true}) {
            std::vector<object::Corner3> p = outline;
            if (reversed) std::reverse(p.begin(), p.end());
            std::vector<object::TriangleCorners> out;
            object::triangulatePolygon(p, out);
            ASSERT_EQ(out.size(), p.size() - 2) << what;
            const double area = outlineArea(p);
            double covered = 0;
            for (const object::TriangleCorners& t : out) {
                const double a = signedArea2d(p[t[0]], p[t[1]], p[t[2]]);
                EXPECT_GE(a * area, 0) << what << (reversed ? " reversed" : "");
                covered += std::fabs(a);
            }
            EXPECT_NEAR(covered, std::fabs(area), 1e-4) << what << (reversed ? " reversed" : "");
        }
    }
}

// A star polygon of 1023 corners stepping 511 around a wobbling circle:
// self-intersecting everywhere, so ear clipping finds few ears.
std::vector<object::Corner3> longTangledOutline()
{
    constexpr int kCorners = 1023;
    std::vector<object::Corner3> p;
    for (int i = 0; i < kCorners; ++i) {
        const int k = i * 511 % kCorners;
        const double angle = 2 * std::numbers::pi * k / kCorners;
        const double radius = 1.0 + 0.3 * (i % 3);
        p.push_back({float(radius * std::cos(angle)), float(radius * std::sin(angle)), 0});
    }
    return p;
}

// Every corner is used, no triangle repeats a corner, and ear clipping
// stays within its budget, which is linear in the corner count.
TEST(Triangulate, DegenerateAndSelfIntersectingOutlinesStillGiveNMinusTwo)
{
    const std::vector<std::vector<object::Corner3>> cases = {
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},                        // a line
        {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}},             // one point
        {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}},                        // bow tie
        {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {1, 1, 0}, {0, 2, 0}, {1, 1, 0}},  // touching itself
        {{0, 0, 0}, {NAN, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}},     // not a number
        {{0, 0, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 1}, {0.5f, 0.5f, 3}},       // not planar
        longTangledOutline(),
    };
    for (const auto& p : cases) {
        std::vector<object::TriangleCorners> out;
        const std::size_t spent = object::triangulatePolygon(p, out);
        EXPECT_LE(spent, object::kEarClippingTestsPerCorner * p.size());
        ASSERT_EQ(out.size(), p.size() - 2);
        std::vector<int> used(p.size());
        for (const object::TriangleCorners& t : out) {
            for (std::uint32_t k : t) {
                ASSERT_LT(k, p.size());
                ++used[k];
            }
            EXPECT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]);
        }
        for (int count : used) EXPECT_GE(count, 1);
    }
}

}  // namespace
