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

#include <string>

#include "app/underWine.h"
#include "mainUnit/mainUnit.h"
#include "platform/wine.h"

namespace {

// The folder of this exe, where the packages put the plugins' folders.
QString ExeFolder() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  return QFileInfo(QString::fromWCharArray(path, static_cast<int>(length))).absolutePath();
}

// The first of Qt's plugin folders that holds <folder>/<file>, as Qt's
// search takes them: the application's folder, then Qt's own.
QString PluginFile(const QString& folder, const QString& file) {
  for (const QString& root : {ExeFolder(), QLibraryInfo::path(QLibraryInfo::PluginsPath)}) {
    const QString path = QDir(root).filePath(folder + '/' + file);
    if (QFileInfo::exists(path)) return path;
  }
  return {};
}

std::string Native(const QString& path) { return QDir::toNativeSeparators(path).toStdString(); }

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

std::vector<zelvikCheck::Outcome> zelvikCheck::WindowStartUp(int& argc, char** argv,
                                                             std::unique_ptr<QApplication>* application) {
  std::vector<Outcome> outcomes;
  Outcome plugin{"Qt platform plugin", false, {}, {}};
  const QString platformFile = PluginFile(QStringLiteral("platforms"), QStringLiteral("qwindows.dll"));
  if (platformFile.isEmpty()) {
    plugin.figures = "platforms\\qwindows.dll found neither beside the program nor in Qt's plugin folder";
    return {plugin};
  }
  QPluginLoader loader(platformFile);
  if (!loader.load()) {
    plugin.figures = Native(platformFile) + " does not load: " + loader.errorString().toStdString();
    return {plugin};
  }

  // As the program starts: the windows platform, under Wine with Qt's
  // FreeType font engine and Wine's own fonts. -platform overrides any
  // QT_QPA_PLATFORM of the environment.
  static char platformFlag[] = "-platform";
  static std::string platform;
  const bool underWine = platform::UnderWine();
  platform = zelvik::PlatformUnderWine(underWine, "windows").value_or("windows");
  static std::vector<char*> args;
  args.assign(argv, argv + argc);
  args.push_back(platformFlag);
  args.push_back(platform.data());
  static int argCount;
  argCount = static_cast<int>(args.size());
  args.push_back(nullptr);
  *application = std::make_unique<QApplication>(argCount, args.data());
  if (underWine) zelvik::AddWineFonts();
  plugin.passed = QGuiApplication::platformName() == u"windows";
  plugin.figures = Native(platformFile) + " loaded; the application started on the \"" +
                   QGuiApplication::platformName().toStdString() + "\" platform";
  outcomes.push_back(plugin);

  const QString styleName = QApplication::style()->name();
  const QString styleFile = PluginFile(QStringLiteral("styles"), QStringLiteral("qwindowsvistastyle.dll"));
  outcomes.push_back({"Qt style plugin", styleName == u"windowsvista",
                      "the window's style is \"" + styleName.toStdString() + "\"" +
                          (styleFile.isEmpty() ? ", no styles\\qwindowsvistastyle.dll found"
                                               : ", from " + Native(styleFile)),
                      {}});

  // The window as built from its stored form, never shown.
  TForm1 form;
  QPlainTextEdit* pane = form.findChild<QPlainTextEdit*>(QStringLiteral("Memo"));
  if (!pane) {
    outcomes.push_back({"fonts", false, "the window has no pane named Memo", {}});
    return outcomes;
  }
  pane->ensurePolished();  // applies the pane's style sheet
  outcomes.push_back(FontCheck("font of the pane", pane->font()));
  form.ensurePolished();
  outcomes.push_back(FontCheck("font of the window", form.font()));
  return outcomes;
}
