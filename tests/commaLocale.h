// The user locale de_DE.UTF-8, whose decimal separator is a comma, for tests
// that must see the program follow (or ignore) a separator other than '.'.
// The test command generates it on the machine; a missing locale fails the
// test that needs it.
#pragma once

#include <QByteArray>

#include <locale.h>

namespace testLocale {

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

 private:
  const QByteArray oldLcAll_ = qgetenv("LC_ALL");
};

}  // namespace testLocale
