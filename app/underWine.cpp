/*
 * Works in two steps around the creation of the application: the platform string is computed from
 * its arguments alone, before Qt starts, and the fonts are registered once Qt's font database
 * exists.
 */
#include "app/underWine.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QSettings>
#include <QString>

#include "platform/wine.h"

std::optional<std::string> zelvik::PlatformUnderWine(bool underWine, const std::string& userPlatform) {
  if (!underWine) return std::nullopt;
  static const std::string kWindows = "windows";
  static const std::string kFreeType = "fontengine=freetype";
  if (userPlatform.empty() || userPlatform == kWindows) return kWindows + ":" + kFreeType;
  // The windows platform's options follow its name after a colon, separated
  // by commas.
  if (userPlatform.rfind(kWindows + ":", 0) != 0 || userPlatform.find(';') != std::string::npos)
    return std::nullopt;
  // The comma put in front lets one search find the option in first place too, and only at the
  // start of an option's name.
  const std::string options = "," + userPlatform.substr(kWindows.size() + 1);
  if (options.find(",fontengine=") != std::string::npos) return std::nullopt;
  // "windows:" gives "windows:fontengine=freetype"; "windows:dialogs=none" gives
  // "windows:dialogs=none,fontengine=freetype".
  return userPlatform + (options == "," ? "" : ",") + kFreeType;
}

void zelvik::AddWineFonts() {
  const std::vector<std::wstring> files = platform::WineFontFiles();
  if (files.empty()) return;
  for (const std::wstring& file : files) QFontDatabase::addApplicationFont(QString::fromStdWString(file));
  const QString family = QGuiApplication::font().family();
  const QSettings substitutes(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes"),
                              QSettings::NativeFormat);
  // Empty when the registry has no entry for the family; no substitution is then added.
  const QString substitute = substitutes.value(family).toString();
  if (!substitute.isEmpty()) QFont::insertSubstitution(family, substitute);
}
