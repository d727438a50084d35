/*
 * Turns a polygon's corners into index triples, choosing the cheapest method that fits. The 3D
 * normal is computed first; a polygon without a usable normal, or one whose corners all turn with
 * it, is fanned directly. Otherwise the corners are projected to 2D in counter-clockwise order and
 * EarClipper cuts them down over a linked ring. Projection keeps the corner order, so ring indices
 * are also the output indices.
 */
#include "object/internal/Triangulate.h"

#include <cmath>

namespace object {

namespace {

struct Point2 {
    double x;
    double y;
};

// Newell's normal: robust for non-planar polygons, zero for degenerate ones.
std::array<double, 3> polygonNormal(std::span<const Corner3> corners)
{
    std::array<double, 3> n{};
    const std::size_t count = corners.size();
    for (std::size_t i = 0, next = 1; i < count; ++i, next = next + 1 == count ? 0 : next + 1) {
        const Corner3& a = corners[i];
        const Corner3& b = corners[next];
        // Summed over the edges, this gives twice the projected area per axis. The square (0,0),
        // (1,0), (1,1), (0,1) at z = 0 gets n[2] = 0 + 0 + 2 + 0 = 2, positive because it winds
        // counter-clockwise seen from +z.
        n[0] += (double(a[1]) - b[1]) * (double(a[2]) + b[2]);
        n[1] += (double(a[2]) - b[2]) * (double(a[0]) + b[0]);
        n[2] += (double(a[0]) - b[0]) * (double(a[1]) + b[1]);
    }
    return n;
}

// Projects onto the plane of the dominant normal axis so that the polygon
// winds counter-clockwise in 2D.
std::vector<Point2> projectCounterClockwise(std::span<const Corner3> corners, const std::array<double, 3>& n)
{
    std::size_t drop = 0;
    for (std::size_t axis = 1; axis < 3; ++axis) {
        // Dropping the largest component keeps the projection from collapsing to a line; a tie
        // keeps the lower axis.
        if (std::fabs(n[axis]) > std::fabs(n[drop])) drop = axis;
    }
    const std::size_t u = (drop + 1) % 3;
    const std::size_t v = (drop + 2) % 3;
    // A negative component means the outline would wind clockwise in (u, v), so v is mirrored. For
    // n = (0, 0, -2), z is dropped and y is negated.
    const double flip = n[drop] < 0 ? -1.0 : 1.0;
    std::vector<Point2> points;
    points.reserve(corners.size());
    for (const Corner3& c : corners) points.push_back({c[u], flip * c[v]});
    return points;
}

// Twice the signed area of abc: positive for a left turn, zero for a straight line. (0,0), (1,0),
// (1,1) gives 1.
double turn(const Point2& a, const Point2& b, const Point2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Every corner turns the same way about the polygon's normal (straight
// corners allowed): checked in 3D, so the common quad needs no projection.
bool isConvex(std::span<const Corner3> p, const std::array<double, 3>& n)
{
    const std::size_t count = p.size();
    for (std::size_t i = 0, previous = count - 1; i < count; previous = i++) {
        const Corner3& a = p[previous];
        const Corner3& b = p[i];
        const Corner3& c = p[i + 1 == count ? 0 : i + 1];
        const double u[3] = {double(b[0]) - a[0], double(b[1]) - a[1], double(b[2]) - a[2]};
        const double v[3] = {double(c[0]) - b[0], double(c[1]) - b[1], double(c[2]) - b[2]};
        const double turn = (u[1] * v[2] - u[2] * v[1]) * n[0] + (u[2] * v[0] - u[0] * v[2]) * n[1] +
                            (u[0] * v[1] - u[1] * v[0]) * n[2];
        if (turn < 0) return false;
    }
    return true;
}

void fan(std::size_t count, std::vector<TriangleCorners>& out)
{
    // Four corners give {0,1,2} and {0,2,3}.
    for (std::uint32_t i = 1; i + 1 < count; ++i) out.push_back({0, i, i + 1});
}

// Needs a, b, c in counter-clockwise order; isEar() has ruled out other triangles before it calls
// this.
bool insideOrOnEdge(const Point2& p, const Point2& a, const Point2& b, const Point2& c)
{
    return turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0;
}

// Clips ears while its budget of point tests lasts, then fans the rest.
class EarClipper {
public:
    EarClipper(std::vector<Point2> points, std::size_t budget)
        : p_(std::move(points)), prev_(p_.size()), next_(p_.size()), budget_(budget)
    {
        const std::size_t n = p_.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0, where
            // the result is n - 1.
            prev_[i] = std::uint32_t((i + n - 1) % n);
            next_[i] = std::uint32_t((i + 1) % n);
        }
    }

    std::size_t run(std::vector<TriangleCorners>& out)
    {
        std::size_t remaining = p_.size();
        std::uint32_t current = 0;
        std::size_t misses = 0;
        while (remaining > 3 && spent_ < budget_) {
            // isEar() runs first, so even a forced clip has paid for a test. With 5 corners left,
            // six misses in a row make the seventh attempt clip.
            if (isEar(current) || misses > remaining) {
                // After a full round without an ear (self-intersecting or
                // degenerate outline) the current corner is clipped anyway.
                const std::uint32_t after = next_[current];
                clip(current, out);
                --remaining;
                misses = 0;
                current = after;
            } else {
                ++misses;
                current = next_[current];
            }
        }
        // Each clip removed one corner and emitted one triangle, so fanning the r corners left
        // adds r - 2 and the total is n - 2, whether or not the budget ran out.
        fanRest(current, out);
        return spent_;
    }

private:
    // Counts one point test; false once the budget is spent.
    bool spend()
    {
        if (spent_ == budget_) return false;
        ++spent_;
        return true;
    }

    bool isEar(std::uint32_t i)
    {
        const std::uint32_t a = prev_[i];
        const std::uint32_t c = next_[i];
        if (!spend() || turn(p_[a], p_[i], p_[c]) <= 0) return false;
        // Walks the corners still in the ring from after c up to a, leaving out the candidate
        // triangle's own three.
        for (std::uint32_t j = next_[c]; j != a; j = next_[j]) {
            // Running out halfway leaves the corner unproven, so it is not an ear; the loop in
            // run() then ends as well.
            if (!spend()) return false;
            // Testing the reflex and straight corners is enough: if the outline enters the
            // triangle at all, one of these lies in it.
            const bool reflex = turn(p_[prev_[j]], p_[j], p_[next_[j]]) <= 0;
            if (reflex && insideOrOnEdge(p_[j], p_[a], p_[i], p_[c])) return false;
        }
        return true;
    }

    void clip(std::uint32_t i, std::vector<TriangleCorners>& out)
    {
        // Previous, current, next is ring order, so the triangle keeps the polygon's winding.
        out.push_back({prev_[i], i, next_[i]});
        next_[prev_[i]] = next_[i];
        prev_[next_[i]] = prev_[i];
    }

    void fanRest(std::uint32_t first, std::vector<TriangleCorners>& out) const
    {
        for (std::uint32_t b = next_[first], c = next_[b]; c != first; b = c, c = next_[c])
            out.push_back({first, b, c});
    }

    // Must stay declared before prev_ and next_: members initialise in declaration order, and both
    // take their size from p_ after the move.
    std::vector<Point2> p_;
    std::vector<std::uint32_t> prev_;
    std::vector<std::uint32_t> next_;
    std::size_t budget_;
    std::size_t spent_ = 0;
};

}  // namespace

std::size_t triangulatePolygon(std::span<const Corner3> corners, std::vector<TriangleCorners>& out)
{
    const std::size_t count = corners.size();
    if (count < 3) return 0;
    if (count == 3) {
        out.push_back({0, 1, 2});
        return 0;
    }
    const std::array<double, 3> n = polygonNormal(corners);
    // Written as a negated comparison so that a NaN normal, from NaN coordinates, takes the fan as
    // well as a zero one.
    if (!(n[0] * n[0] + n[1] * n[1] + n[2] * n[2] > 0) || isConvex(corners, n)) {
        fan(count, out);
        return 0;
    }
    return EarClipper(projectCounterClockwise(corners, n), kEarClippingTestsPerCorner * count).run(out);
}

}  // namespace object
