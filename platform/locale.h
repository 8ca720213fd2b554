// The user's regional number settings.
#pragma once

#include <string>

namespace platform {

// The decimal separator of the user's default locale (LC_ALL, LC_NUMERIC,
// LANG), "." when the locale is unknown or cannot be loaded.
std::string UserDecimalSeparator();

}  // namespace platform
