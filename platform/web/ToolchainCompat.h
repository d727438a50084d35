// What the C++ library of Debian's emscripten (3.1.6) lacks of C++20 and the
// project's code uses: std::bit_cast. Included before every source of the
// web edition (cmake/WebDependencies.cmake); the compiler has the builtin.
#pragma once

#include <bit>
#include <type_traits>

#if !defined(__cpp_lib_bit_cast)
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept
{
    return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
