// An independent description of the vector routine, lane by lane: each SSE
// step of the method written as an operation on four float lanes, so that the
// assembly can be held against it bit for bit.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

namespace laneModel {

using V = std::array<float, 4>;

inline V Load(const float* p) { return {p[0], p[1], p[2], p[3]}; }
inline V Mul(V a, V b) { return {a[0] * b[0], a[1] * b[1], a[2] * b[2], a[3] * b[3]}; }
inline V Add(V a, V b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2], a[3] + b[3]}; }
inline V Sub(V a, V b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2], a[3] - b[3]}; }
// Two-source SHUFPS: lanes 0-1 from d, lanes 2-3 from s.
inline V Shufps(V d, V s, unsigned imm) {
  return {d[imm & 3], d[(imm >> 2) & 3], s[(imm >> 4) & 3], s[(imm >> 6) & 3]};
}
inline V S(V v, unsigned imm) { return Shufps(v, v, imm); }

inline float Order4(const float* a) {
  const V r2 = Load(a + 8), r3 = Load(a + 12);
  const V v = Sub(Mul(S(r2, 0x01), S(r3, 0x5A)), Mul(S(r2, 0x5A), S(r3, 0x01)));
  const V w = Sub(Mul(S(r2, 0x01), S(r3, 0xBF)), Mul(S(r2, 0xBF), S(r3, 0x01)));
  const V z = Sub(Mul(S(r2, 0x5A), S(r3, 0xBF)), Mul(S(r2, 0xBF), S(r3, 0x5A)));
  const V r1 = Load(a + 4);
  const V m = Add(Mul(S(r1, 0x01), z), Sub(Mul(S(r1, 0xBF), v), Mul(S(r1, 0x5A), w)));
  const V p = Mul(Mul(Load(a), V{1.0f, -1.0f, 1.0f, -1.0f}), m);
  V acc = Add(Shufps(m, p, 0x40), p);
  V b = Add(Shufps(p, acc, 0x30), acc);
  return b[2];
}

// One 2x2 minor of the order-3 form from a merged [x0 x1 x2 x3]: x3*x0 - x2*x1.
inline float MergedMinor(V x) { return x[3] * x[0] - x[2] * x[1]; }

inline float Order3(const float* a) {
  const V x = Mul(Load(a), V{1.0f, -1.0f, 1.0f, 1.0f});
  const float c0 = MergedMinor({a[4], a[5], a[7], a[8]});
  const float c1 = MergedMinor({a[3], a[5], a[6], a[8]});
  const float c2 = MergedMinor({a[3], a[4], a[6], a[7]});
  const V q = Mul(x, V{c0, c1, c2, c2});
  return (q[2] + q[0]) + q[1];
}

inline float Order2(const float* a) { return a[3] * a[0] - a[2] * a[1]; }

// Expansion along row 0 with the model's leaves.
inline float Determinant(const float* a, std::size_t n) {
  if (n == 4) return Order4(a);
  if (n == 3) return Order3(a);
  if (n == 2) return Order2(a);
  float sum = 0.0f, sign = 1.0f;
  std::vector<float> minor(n > 0 ? (n - 1) * (n - 1) : 1);
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t d = 0;
    for (std::size_t row = 1; row < n; ++row)
      for (std::size_t k = 0; k < n; ++k)
        if (k != col) minor[d++] = a[row * n + k];
    const float x = Determinant(minor.data(), n - 1);
    sum = x * (a[col] * sign) + sum;
    sign = sign * -1.0f;
  }
  return sum;
}

}  // namespace laneModel
