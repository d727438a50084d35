// 4 x 4 matrices as GL keeps them (column-major floats) and the transforms
// GL 1.x and GLU build from their arguments; the product, translation and
// scaling are gl/Matrix4.h's. Used by our ES 3 implementation.
#pragma once

#include "gl/Matrix4.h"

#include <array>

namespace gl {

using Mat4 = Matrix4<float>;
using Vec4 = std::array<float, 4>;

constexpr Mat4 kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Vec4 transform(const Mat4& m, const Vec4& v);
// Rotation by `degrees` about the axis (x, y, z), as glRotate defines it.
Mat4 rotation(float degrees, float x, float y, float z);
Mat4 perspective(double fovyDegrees, double aspect, double zNear, double zFar);
Mat4 lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ, double upX,
            double upY, double upZ);
// The inverse transpose of the upper 3 x 3, as normals are transformed, in
// a column-major 3 x 3; the identity when the matrix cannot be inverted.
std::array<float, 9> normalMatrix(const Mat4& m);

}  // namespace gl
