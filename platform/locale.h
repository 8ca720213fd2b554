// The user's regional number settings.
#pragma once

#include <string>

namespace platform {

// The decimal separator of the user's default locale: on Windows the user's
// regional settings, elsewhere the locale that LC_ALL, LC_NUMERIC or LANG
// names; "." when the locale is unknown or cannot be loaded.
std::string UserDecimalSeparator();

}  // namespace platform
