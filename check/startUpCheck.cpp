#include "check/startUpCheck.h"

#include <windows.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QSettings>
#include <QStringList>
#include <QStyle>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/underWine.h"
#include "check/childLines.h"
#include "mainUnit/mainUnit.h"
#include "platform/wine.h"

namespace {

// The folder of this exe, where the packages put the plugins' folders.
QString ExeFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return QFileInfo(QString::fromWCharArray(path, static_cast<int>(length))).absolutePath();
}

// A plugin file as Qt's search finds it: the first of Qt's plugin folders
// that holds <folder>/<file>, the application's folder, then Qt's own.
struct Plugin {
  QString path;   // empty if none holds it
  QString named;  // "platforms\qwindows.dll beside the program" or "... in Qt's plugin folder"
};

Plugin FindPlugin(const QString& folder, const QString& file) {
  const QString relative = QDir::toNativeSeparators(folder + '/' + file);
  const struct {
    QString root;
    const char* where;
  } roots[] = {{ExeFolder(), " beside the program"},
               {QLibraryInfo::path(QLibraryInfo::PluginsPath), " in Qt's plugin folder"}};
  for (const auto& root : roots) {
    const QString path = QDir(root.root).filePath(folder + '/' + file);
    if (QFileInfo::exists(path)) return {path, relative + QString::fromLatin1(root.where)};
  }
  return {{}, relative};
}

// Whether `found` is the family asked for or one that stands for it: Qt's
// substitutes, or the registry's font substitutes ("MS Shell Dlg" is
// Tahoma), which Windows follows.
bool SameFamily(const QString& asked, const QString& found) {
  if (found.compare(asked, Qt::CaseInsensitive) == 0) return true;
  for (const QString& substitute : QFont::substitutes(asked))
    if (found.compare(substitute, Qt::CaseInsensitive) == 0) return true;
  const QSettings substitutes(
      QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes"),
      QSettings::NativeFormat);
  return found.compare(substitutes.value(asked).toString(), Qt::CaseInsensitive) == 0;
}

// `font` as asked for and as the font database gives it.
zelvikCheck::Outcome FontCheck(const std::string& name, const QFont& font) {
  const QFontInfo found(font);
  const bool same = SameFamily(font.family(), found.family());
  const std::string size = font.pixelSize() > 0 ? std::to_string(font.pixelSize()) + " px"
                                                : std::to_string(font.pointSize()) + " pt";
  return {name, same,
          "\"" + font.family().toStdString() + "\" " + size + (same ? " found" : " missing") + ", drawn with \"" +
              found.family().toStdString() + "\"",
          {}};
}

}  // namespace

void zelvikCheck::WindowStartUp(char* program, const std::function<void(const Outcome&)>& report) {
  // The application's arguments, which it keeps, outlive it: declared first.
  char platformFlag[] = "-platform";
  std::string platform;
  std::vector<char*> args;
  int argCount = 0;
  std::unique_ptr<QApplication> application;
  // Without the platform the rest cannot start.
  const auto withNotRun = [&report]() {
    for (std::size_t i = 1; i < std::size(kStartUpChecks); ++i)
      report({kStartUpChecks[i], false, "not run: the platform plugin did not load", {}});
  };
  Outcome plugin{kStartUpChecks[0], false, {}, {}};
  Step("the search for the platform plugin");
  const Plugin platformFile = FindPlugin(QStringLiteral("platforms"), QStringLiteral("qwindows.dll"));
  if (platformFile.path.isEmpty()) {
    plugin.figures = platformFile.named.toStdString() + " found neither beside the program nor in Qt's plugin folder";
    report(plugin);
    withNotRun();
    return;
  }
  Step("the load of " + platformFile.named.toStdString());
  QPluginLoader loader(platformFile.path);
  if (!loader.load()) {
    // Qt's error text names the file by its path, which the report redacts.
    plugin.figures = platformFile.named.toStdString() + " does not load: " + loader.errorString().toStdString();
    report(plugin);
    withNotRun();
    return;
  }

  // As the program starts: the windows platform, under Wine with Qt's
  // FreeType font engine and Wine's own fonts. -platform overrides any
  // QT_QPA_PLATFORM of the environment.
  const bool underWine = platform::UnderWine();
  platform = zelvik::PlatformUnderWine(underWine, "windows").value_or("windows");
  args = {program, platformFlag, platform.data()};
  argCount = static_cast<int>(args.size());
  args.push_back(nullptr);
  Step("the application's start on the windows platform");
  application = std::make_unique<QApplication>(argCount, args.data());
  if (underWine) zelvik::AddWineFonts();
  plugin.passed = QGuiApplication::platformName() == u"windows";
  plugin.figures = platformFile.named.toStdString() + " loaded; the application started on the \"" +
                   QGuiApplication::platformName().toStdString() + "\" platform";
  report(plugin);

  Step("the window's style");
  const QString styleName = QApplication::style()->name();
  const Plugin styleFile = FindPlugin(QStringLiteral("styles"), QStringLiteral("qwindowsvistastyle.dll"));
  report({kStartUpChecks[1], styleName == u"windowsvista",
                      "the window's style is \"" + styleName.toStdString() + "\"" +
                          (styleFile.path.isEmpty() ? ", no " + styleFile.named.toStdString() + " found"
                                                    : ", from " + styleFile.named.toStdString()),
                      {}});

  // The window as built from its stored form, never shown.
  Step("the window built from its form");
  TForm1 form;
  QPlainTextEdit* pane = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
  if (!pane) {
    report({kStartUpChecks[2], false, "the window has no pane named Memo", {}});
  } else {
    Step("the pane's font");
    pane->ensurePolished();  // applies the pane's style sheet
    report(FontCheck(kStartUpChecks[2], pane->font()));
  }
  Step("the window's font");
  form.ensurePolished();
  report(FontCheck(kStartUpChecks[3], form.font()));
}
