#include "gl/internal/Matrix.h"

#include <cmath>
#include <numbers>

namespace gl {

namespace {

void normalise(double v[3])
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length == 0.0) return;
    for (int i = 0; i < 3; ++i) v[i] /= length;
}

void cross(const double a[3], const double b[3], double out[3])
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

}  // namespace

Vec4 transform(const Mat4& m, const Vec4& v)
{
    Vec4 out{};
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * v[0] + m[4 + row] * v[1] + m[8 + row] * v[2] + m[12 + row] * v[3];
    return out;
}

Mat4 rotation(float degrees, float x, float y, float z)
{
    const float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0.0f) return kIdentity;
    x /= length;
    y /= length;
    z /= length;
    const float radians = degrees * float(std::numbers::pi / 180.0);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    const float t = 1.0f - c;
    return {x * x * t + c,
            y * x * t + z * s,
            x * z * t - y * s,
            0.0f,  //
            x * y * t - z * s,
            y * y * t + c,
            y * z * t + x * s,
            0.0f,  //
            x * z * t + y * s,
            y * z * t - x * s,
            z * z * t + c,
            0.0f,  //
            0.0f,
            0.0f,
            0.0f,
            1.0f};
}

Mat4 perspective(double fovyDegrees, double aspect, double zNear, double zFar)
{
    const double radians = fovyDegrees / 2.0 * std::numbers::pi / 180.0;
    const double depth = zFar - zNear;
    const double sine = std::sin(radians);
    if (depth == 0.0 || sine == 0.0 || aspect == 0.0) return kIdentity;
    const double cotangent = std::cos(radians) / sine;
    Mat4 m = kIdentity;
    m[0] = float(cotangent / aspect);
    m[5] = float(cotangent);
    m[10] = float(-(zFar + zNear) / depth);
    m[11] = -1.0f;
    m[14] = float(-2.0 * zNear * zFar / depth);
    m[15] = 0.0f;
    return m;
}

Mat4 lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ)
{
    double forward[3] = {centreX - eyeX, centreY - eyeY, centreZ - eyeZ};
    double up[3] = {upX, upY, upZ};
    normalise(forward);
    double side[3];
    cross(forward, up, side);
    normalise(side);
    cross(side, forward, up);
    Mat4 m = kIdentity;
    for (int i = 0; i < 3; ++i) {
        m[i * 4 + 0] = float(side[i]);
        m[i * 4 + 1] = float(up[i]);
        m[i * 4 + 2] = float(-forward[i]);
    }
    return multiply(m, translation(float(-eyeX), float(-eyeY), float(-eyeZ)));
}

std::array<float, 9> normalMatrix(const Mat4& m)
{
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], i = m[10];
    const float determinant = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    if (determinant == 0.0f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float r = 1.0f / determinant;
    // The inverse's rows are the cofactors' columns; transposed, they are
    // the cofactors laid out as columns of the result.
    return {(e * i - f * h) * r,  -(b * i - c * h) * r, (b * f - c * e) * r,  -(d * i - f * g) * r, (a * i - c * g) * r,
            -(a * f - c * d) * r, (d * h - e * g) * r,  -(a * h - b * g) * r, (a * e - b * d) * r};
}

}  // namespace gl
