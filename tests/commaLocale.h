// A user locale whose decimal separator is a comma, for tests that must see
// the program follow (or ignore) a separator other than '.'.
// - Linux: the locale de_DE.UTF-8 through LC_ALL; the test command generates
//   it, and a missing locale fails the test that needs it.
// - Windows: the user's regional setting itself (sDecimal), set with
//   SetLocaleInfo as the Control Panel does and put back afterwards. It is
//   the user's, not the process's: ctest gives such tests a Wine prefix of
//   their own.
#pragma once

#include <QByteArray>

#include <clocale>

#if defined(_WIN32)
#include <windows.h>
#else
#include <locale.h>
#endif

namespace testLocale {

#if defined(_WIN32)

class CommaLocale {
 public:
  CommaLocale() {
    GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_, sizeof old_);
    SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, ",");
  }
  ~CommaLocale() { SetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, old_); }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // False when the user's setting did not take the comma.
  bool ready() const {
    char now[8] = {};
    return GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, now, sizeof now) > 1 && now[0] == ',' && !now[1];
  }

  // Sets the C library's locale to one with a decimal comma, as a program's
  // own setlocale could; false if there is none.
  bool SetCommaCLocale() const { return std::setlocale(LC_ALL, "German_Germany.1252") != nullptr; }

 private:
  char old_[8] = ".";
};

#else

inline constexpr char kCommaLocale[] = "de_DE.UTF-8";

class CommaLocale {
 public:
  // Points LC_ALL at the locale; the process's C locale is not changed here.
  CommaLocale() { qputenv("LC_ALL", kCommaLocale); }
  ~CommaLocale() {
    if (oldLcAll_.isNull())
      qunsetenv("LC_ALL");
    else
      qputenv("LC_ALL", oldLcAll_);
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // False when the system does not have the locale.
  bool ready() const {
    locale_t probe = newlocale(LC_ALL_MASK, kCommaLocale, static_cast<locale_t>(0));
    if (probe == static_cast<locale_t>(0)) return false;
    freelocale(probe);
    return true;
  }

  // Sets the C library's locale from the environment, which names the comma
  // locale, as Qt does at start-up; false if it cannot be loaded.
  bool SetCommaCLocale() const { return std::setlocale(LC_ALL, "") != nullptr; }

 private:
  const QByteArray oldLcAll_ = qgetenv("LC_ALL");
};

#endif

}  // namespace testLocale
