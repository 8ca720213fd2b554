// Text to double, as the order box reads its text into its value.
#pragma once

#include <optional>
#include <string_view>

namespace rtl {

// Leading blanks, an optional sign, digits with an optional decimal separator
// and an optional exponent ("e" or "E", optional sign, digits); or "inf",
// "infinity" and "nan" in any letter case after the optional sign. Nothing may
// follow. Returns nothing for any other text.
std::optional<double> TryStrToFloat(std::string_view text, std::string_view decimalSeparator);

}  // namespace rtl
