// An independent evaluation of the compiled kernel's method with MPFR: every
// operation rounded to nearest in a chosen binary format (significand bits
// and exponent range, subnormals included). Format::Float32() is x86-64's
// one SSE float operation per step; Format::X87Extended() is the 32-bit
// program's x87 with 64-bit significands, whose results are rounded to
// float32 only where the kernel returns or stores them.
#pragma once

#include <mpfr.h>

#include <vector>

namespace roundingModel {

struct Format {
  mpfr_prec_t precision;
  // MPFR's exponents, of significands in [0.5, 1): emin is the smallest
  // subnormal's, emax the largest finite value's.
  mpfr_exp_t emin, emax;

  static constexpr Format Float32() { return {24, -148, 128}; }
  static constexpr Format X87Extended() { return {64, -16444, 16384}; }
};

// A number of the format. Its operations round to nearest: to the format's
// precision, then into its exponent range (infinity beyond it, fewer bits
// as a subnormal below). They take MPFR's exponent range from the
// Evaluation in whose scope they run.
class Value {
 public:
  Value(const Format& f, float x) : Value(f) { mpfr_set_flt(v_, x, MPFR_RNDN); }  // exact: 24 bits or more
  Value(const Value& other) : Value(other.format_) { mpfr_set(v_, other.v_, MPFR_RNDN); }
  Value& operator=(const Value& other) {
    mpfr_set(v_, other.v_, MPFR_RNDN);  // the same format: exact
    return *this;
  }
  ~Value() { mpfr_clear(v_); }

  friend Value operator*(const Value& x, const Value& y) { return Value(mpfr_mul, x, y); }
  friend Value operator+(const Value& x, const Value& y) { return Value(mpfr_add, x, y); }
  friend Value operator-(const Value& x, const Value& y) { return Value(mpfr_sub, x, y); }

  // Rounded to nearest float32, as fstps or a float return rounds it.
  float ToFloat() const { return mpfr_get_flt(v_, MPFR_RNDN); }

 private:
  explicit Value(const Format& f) : format_(f) { mpfr_init2(v_, f.precision); }
  template <class Op>
  Value(Op op, const Value& x, const Value& y) : Value(x.format_) {
    mpfr_subnormalize(v_, op(v_, x.v_, y.v_, MPFR_RNDN), MPFR_RNDN);
  }

  Format format_;
  mpfr_t v_;
};

// MPFR's exponent range set to the format's while it lives.
class Evaluation {
 public:
  explicit Evaluation(const Format& f) : format_(f), emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
    mpfr_set_emin(f.emin);
    mpfr_set_emax(f.emax);
  }
  ~Evaluation() {
    mpfr_set_emin(emin_);
    mpfr_set_emax(emax_);
  }
  Evaluation(const Evaluation&) = delete;
  Evaluation& operator=(const Evaluation&) = delete;

  Value operator()(float x) const { return Value(format_, x); }

 private:
  Format format_;
  mpfr_exp_t emin_, emax_;
};

// The determinant of the n x n row-major matrix, n >= 2, by the compiled
// kernel's method, every operation in the format: the order-4, -3 and -2
// formulas rounded to float32 once; above order 4 the expansion along row 0,
// sum := x*(sign*a0c) + sum and sign := sign*(-1) from float32 values,
// rounded to float32 at each step.
inline float Determinant(const Format& f, const float* a, int n) {
  const Evaluation e(f);
  // p*q - r*s of the elements with these indices.
  auto minor2 = [&](int p, int q, int r, int s) { return e(a[p]) * e(a[q]) - e(a[r]) * e(a[s]); };
  if (n == 4) {
    // Six products of complementary minors of rows 0-1 and rows 2-3, added
    // left to right.
    const int x[6][4] = {{2, 7, 3, 6}, {3, 5, 1, 7}, {2, 5, 1, 6}, {0, 7, 3, 4}, {0, 6, 2, 4}, {0, 5, 1, 4}};
    const int y[6][4] = {{8, 13, 9, 12}, {8, 14, 10, 12}, {11, 12, 8, 15},
                         {9, 14, 10, 13}, {11, 13, 9, 15}, {10, 15, 11, 14}};
    auto term = [&](int k) {
      return minor2(x[k][0], x[k][1], x[k][2], x[k][3]) * minor2(y[k][0], y[k][1], y[k][2], y[k][3]);
    };
    Value sum = term(0);
    for (int k = 1; k < 6; ++k) sum = sum + term(k);
    return sum.ToFloat();
  }
  if (n == 3) return (e(a[0]) * minor2(4, 8, 5, 7) - e(a[1]) * minor2(3, 8, 5, 6) + e(a[2]) * minor2(3, 7, 4, 6)).ToFloat();
  if (n == 2) return minor2(0, 3, 1, 2).ToFloat();

  float sum = 0.0f, sign = 1.0f;
  std::vector<float> minor;
  for (int col = 0; col < n; ++col) {
    minor.clear();
    for (int row = 1; row < n; ++row)
      for (int k = 0; k < n; ++k)
        if (k != col) minor.push_back(a[row * n + k]);
    const float x = Determinant(f, minor.data(), n - 1);
    sum = (e(x) * (e(sign) * e(a[col])) + e(sum)).ToFloat();
    sign = (e(sign) * e(-1.0f)).ToFloat();
  }
  return sum;
}

}  // namespace roundingModel
