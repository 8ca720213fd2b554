// Text to signed 32-bit integer, as the order box's text is read.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rtl {

// Leading blanks and tabs, an optional "+" or "-", an optional base prefix
// ("$", "x", "X", "0x", "0X" hexadecimal; "%" binary; "&" octal), then one or
// more digits of that base up to the end of the text. A value outside the
// signed 32-bit range is rejected, never wrapped.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

// As TryStrToInt; rejected text raises EConvertError with the message
// "\"<text>\" is an invalid integer".
std::int32_t StrToInt(std::string_view text);

}  // namespace rtl
