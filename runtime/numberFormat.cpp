#include "runtime/numberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/locale.h"

namespace rtl {
namespace {

constexpr int kSignificantDigits = 17;
constexpr int kMaxDecimals = 18;

std::string& UserSeparator() {
  static std::string separator = ".";
  return separator;
}

}  // namespace

std::string FormatFixed(double value, int decimals, std::string_view decimalSeparator) {
  if (std::isnan(value)) return "Nan";
  if (std::isinf(value)) return value < 0 ? "-Inf" : "Inf";
  decimals = std::clamp(decimals, 0, kMaxDecimals);

  // "[-]d.dddddddddddddddde±x": the 17 correctly rounded significant digits
  // and the power of ten of the first one. std::to_chars ignores the locale.
  char scientific[32];
  const auto written = std::to_chars(scientific, scientific + sizeof scientific, value,
                                     std::chars_format::scientific, kSignificantDigits - 1);
  const char* p = scientific;
  const bool negative = *p == '-';
  if (negative) ++p;
  char digits[kSignificantDigits];
  digits[0] = *p;
  p += 2;  // first digit and '.'
  std::copy(p, p + kSignificantDigits - 1, digits + 1);
  p += kSignificantDigits;  // remaining digits and 'e'
  const bool negativeExponent = *p++ == '-';
  int exponent = 0;
  std::from_chars(p, written.ptr, exponent);
  if (negativeExponent) exponent = -exponent;

  // Every shown digit, from the power max(exponent, 0) down to -decimals;
  // powers below the 17th significant digit stay '0'.
  const int top = std::max(exponent, 0);
  std::string shown(static_cast<std::size_t>(top + decimals + 1), '0');
  char firstDropped = '0';
  for (int i = 0; i < kSignificantDigits; ++i) {
    const int power = exponent - i;
    if (power >= -decimals)
      shown[static_cast<std::size_t>(top - power)] = digits[i];
    else if (power == -decimals - 1)
      firstDropped = digits[i];
  }

  // Halves away from zero, judged on the decimal digits: the magnitude is
  // rounded up when the first dropped digit is 5 or more.
  if (firstDropped >= '5') {
    std::size_t i = shown.size();
    while (i > 0 && shown[i - 1] == '9') shown[--i] = '0';
    if (i == 0)
      shown.insert(shown.begin(), '1');
    else
      ++shown[i - 1];
  }

  const bool roundsToZero = shown.find_first_not_of('0') == std::string::npos;
  std::string text;
  text.reserve(shown.size() + decimalSeparator.size() + 1);
  if (negative && !roundsToZero) text += '-';
  const std::size_t integerDigits = shown.size() - static_cast<std::size_t>(decimals);
  text.append(shown, 0, integerDigits);
  if (decimals > 0) {
    text += decimalSeparator;
    text.append(shown, integerDigits, std::string::npos);
  }
  return text;
}

void InitFormatSettings() { UserSeparator() = platform::UserDecimalSeparator(); }

const std::string& DecimalSeparator() { return UserSeparator(); }

std::string FormatFixed(double value, int decimals) { return FormatFixed(value, decimals, DecimalSeparator()); }

}  // namespace rtl
