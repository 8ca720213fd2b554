// Fixed-point number text, independent of the C locale.
#pragma once

#include <string>
#include <string_view>

namespace rtl {

// `value` in fixed notation with `decimals` digits after `decimalSeparator`:
// the value's 17 significant digits (correctly rounded), then rounded at the
// last shown decimal with halves away from zero; integer digits beyond the
// 17th are zeros; no exponent, no thousands separators; a value that rounds to
// zero has no sign. Infinities and NaN read "Inf", "-Inf" and "Nan".
std::string FormatFixed(double value, int decimals, std::string_view decimalSeparator);

// The user's decimal separator, read once at start-up by InitFormatSettings.
void InitFormatSettings();
const std::string& DecimalSeparator();

// FormatFixed with the user's decimal separator.
std::string FormatFixed(double value, int decimals);

}  // namespace rtl
