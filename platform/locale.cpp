#include "platform/locale.h"

#if defined(_WIN32)
#include <windows.h>

std::string platform::UserDecimalSeparator() {
  // The user's regional settings: the user-default locale with the user's
  // own choices over it (sDecimal under HKCU\Control Panel\International).
  char buffer[8] = {};
  if (GetLocaleInfoA(GetUserDefaultLCID(), LOCALE_SDECIMAL, buffer, sizeof buffer) > 1) return buffer;
  return ".";
}
#else
#include <langinfo.h>
#include <locale.h>

std::string platform::UserDecimalSeparator() {
  // A locale object of its own: the process's C locale is neither read nor
  // changed (it may not have been set from the environment yet).
  locale_t user = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return ".";
  std::string separator = nl_langinfo_l(RADIXCHAR, user);
  freelocale(user);
  return separator.empty() ? "." : separator;
}
#endif
