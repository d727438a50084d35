// Column-major 4 x 4 matrices as GL lays them out, in any element type, and
// the transforms that are the same in each: the product, a translation and
// a scaling. Our ES 3 implementation builds its matrices in floats from
// them, the scene's placement of items in doubles.
#pragma once

#include <array>
#include <cstddef>

namespace gl {

template <typename T>
using Matrix4 = std::array<T, 16>;

template <typename T>
Matrix4<T> multiply(const Matrix4<T>& a, const Matrix4<T>& b)
{
    Matrix4<T> out{};
    for (std::size_t column = 0; column < 4; ++column)
        for (std::size_t row = 0; row < 4; ++row) {
            T sum = 0;
            for (std::size_t k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
    return out;
}

template <typename T>
constexpr Matrix4<T> translation(T x, T y, T z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

template <typename T>
constexpr Matrix4<T> scaling(T x, T y, T z)
{
    return {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
}

}  // namespace gl
