// A user locale with a decimal comma, for tests that must see the program
// follow (or ignore) a separator other than '.'. Test machines may have only
// the C locale installed, so the locale is compiled from the system's locale
// sources into a temporary directory.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

namespace testLocale {

class CommaLocale {
 public:
  // Compiles de_DE.UTF-8 with localedef and points LOCPATH and LC_ALL at it.
  // The process's C locale is not changed here.
  CommaLocale() {
    if (!dir_.isValid()) return;
    QProcess localedef;
    localedef.start("localedef", {"-i", "de_DE", "-f", "UTF-8", dir_.filePath("de_DE.UTF-8")});
    if (!localedef.waitForFinished(60000) || localedef.exitStatus() != QProcess::NormalExit ||
        localedef.exitCode() != 0)
      return;
    qputenv("LOCPATH", dir_.path().toLocal8Bit());
    qputenv("LC_ALL", "de_DE.UTF-8");
    ready_ = true;
  }
  ~CommaLocale() {
    Restore("LC_ALL", oldLcAll_);
    Restore("LOCPATH", oldLocPath_);
  }
  CommaLocale(const CommaLocale&) = delete;
  CommaLocale& operator=(const CommaLocale&) = delete;

  // False when localedef or the locale sources are missing.
  bool ready() const { return ready_; }

 private:
  static void Restore(const char* name, const QByteArray& value) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }

  const QByteArray oldLcAll_ = qgetenv("LC_ALL");
  const QByteArray oldLocPath_ = qgetenv("LOCPATH");
  QTemporaryDir dir_;
  bool ready_ = false;
};

}  // namespace testLocale
