#include "runtime/floatParse.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace rtl {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsIgnoringCase(std::string_view text, std::string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lowerWord[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<double> TryStrToFloat(std::string_view text, std::string_view decimalSeparator) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';

  const std::string_view word = text.substr(i);
  if (EqualsIgnoringCase(word, "inf") || EqualsIgnoringCase(word, "infinity"))
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (EqualsIgnoringCase(word, "nan")) return std::numeric_limits<double>::quiet_NaN();

  // The number again as "[-]digits.digitse[-]digits" for std::from_chars,
  // which reads only '.' and ignores the C locale. Both sides of the point
  // get at least a "0" so that a one-sided mantissa reads the same anywhere.
  std::string ascii;
  ascii.reserve(text.size() + 4);
  if (negative) ascii += '-';

  const std::size_t integerStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  const std::string_view integerDigits = text.substr(integerStart, i - integerStart);
  std::string_view fractionDigits;
  if (!decimalSeparator.empty() && text.substr(i, decimalSeparator.size()) == decimalSeparator) {
    i += decimalSeparator.size();
    const std::size_t fractionStart = i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fractionDigits = text.substr(fractionStart, i - fractionStart);
  }
  if (integerDigits.empty() && fractionDigits.empty()) return std::nullopt;
  ascii += integerDigits.empty() ? std::string_view("0") : integerDigits;
  ascii += '.';
  ascii += fractionDigits.empty() ? std::string_view("0") : fractionDigits;

  // The power of ten, saturated far beyond any text's length: past that the
  // result is 0 or infinity whatever the mantissa.
  constexpr std::int64_t kExponentLimit = 1000000000000000;
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
    const std::size_t exponentStart = i;
    while (i < text.size() && IsDigit(text[i])) {
      if (exponent < kExponentLimit) exponent = exponent * 10 + (text[i] - '0');
      ++i;
    }
    if (i == exponentStart) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
    ascii += 'e';
    ascii += std::to_string(exponent);
  }
  if (i != text.size()) return std::nullopt;

  double value = 0;
  const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large or too small for a double: the sign of the first significant
    // digit's power of ten tells which.
    const auto firstSignificant = integerDigits.find_first_not_of('0');
    const std::int64_t leadPower =
        firstSignificant != std::string_view::npos
            ? exponent + static_cast<std::int64_t>(integerDigits.size() - firstSignificant) - 1
            : exponent - static_cast<std::int64_t>(fractionDigits.find_first_not_of('0')) - 1;
    value = leadPower > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
  }
  if (error != std::errc() || end != ascii.data() + ascii.size()) return std::nullopt;
  return value;
}

}  // namespace rtl
