// Matrices for the kernel tests and the bench's check of its floor routines.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace testMatrices {

// Values k/100 for k in -5000..5000, as the GO run draws them.
inline std::vector<float> Random(int n, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> k(-5000, 5000);
  std::vector<float> m(static_cast<std::size_t>(n) * n);
  for (float& x : m) x = static_cast<float>(k(engine) / 100.0);
  return m;
}

// Small integers from -r to r, with r small enough that every partial sum of
// the expansion (at most n*r times a Hadamard bound of order n-1) stays below
// 2^24: float32 then holds every intermediate exactly, up to order 9.
inline std::vector<float> SmallIntegers(int n, std::uint32_t seed) {
  const int r = n <= 7 ? 3 : 1;
  std::mt19937 engine(seed);
  std::uniform_int_distribution<int> k(-r, r);
  std::vector<float> m(static_cast<std::size_t>(n) * n);
  for (float& x : m) x = static_cast<float>(k(engine));
  return m;
}

// Values of wide range and every sign: differences in the order of
// operations show in the result bits.
inline std::vector<float> WideRange(int n, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::uniform_real_distribution<float> mantissa(-1.0f, 1.0f);
  std::uniform_int_distribution<int> exponent(-12, 12);
  std::vector<float> m(static_cast<std::size_t>(n) * n);
  for (float& x : m) x = std::ldexp(mantissa(engine), exponent(engine));
  return m;
}

// A matrix whose determinant overflows deep inside the expansion.
inline std::vector<float> Overflowing(int n) {
  auto a = Random(n, 99);
  for (float& x : a) x *= 1e29f;
  return a;
}

inline std::vector<float> Identity(int n) {
  std::vector<float> m(static_cast<std::size_t>(n) * n, 0.0f);
  for (int i = 0; i < n; ++i) m[static_cast<std::size_t>(i) * n + i] = 1.0f;
  return m;
}

// The exact determinant of an integer matrix by fraction-free elimination:
// every division is exact and every intermediate is a minor of the matrix.
inline std::int64_t ExactDeterminant(const std::vector<float>& a, int n) {
  if (n <= 0) return 1;
  std::vector<std::int64_t> m(a.begin(), a.end());
  std::int64_t sign = 1, previous = 1;
  for (int k = 0; k < n - 1; ++k) {
    if (m[k * n + k] == 0) {
      int swap = k + 1;
      while (swap < n && m[swap * n + k] == 0) ++swap;
      if (swap == n) return 0;
      for (int c = 0; c < n; ++c) std::swap(m[k * n + c], m[swap * n + c]);
      sign = -sign;
    }
    for (int i = k + 1; i < n; ++i)
      for (int j = k + 1; j < n; ++j)
        m[i * n + j] = (m[i * n + j] * m[k * n + k] - m[i * n + k] * m[k * n + j]) / previous;
    previous = m[k * n + k];
  }
  return sign * m[(n - 1) * n + (n - 1)];
}

inline std::uint32_t Bits(float x) {
  std::uint32_t b;
  std::memcpy(&b, &x, 4);
  return b;
}

}  // namespace testMatrices
