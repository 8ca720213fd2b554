#include "app/program.h"

#include <QApplication>
#include <QIcon>

#include "app/underWine.h"
#include "mainUnit/mainUnit.h"
#include "platform/target.h"
#include "platform/wine.h"
#include "runtime/numberFormat.h"

zelvik::Program::Program(int& argc, char** argv) {
  // Read once, before Qt sets the C locale from the environment.
  rtl::InitFormatSettings();
  // Under Wine, the font engine that draws line edits (app/underWine.h).
  const bool underWine = platform::UnderWine();
  if (const auto qtPlatform = PlatformUnderWine(underWine, qgetenv("QT_QPA_PLATFORM").toStdString()))
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(*qtPlatform));
  application_ = std::make_unique<QApplication>(argc, argv);
  // And the fonts that engine cannot find there (the pane's Tahoma), before
  // the window measures text.
  if (underWine && QGuiApplication::platformName() == u"windows") AddWineFonts();

  // Each size drawn for itself, so small icons stay sharp.
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/zelvik-%1.png").arg(size));
  QApplication::setWindowIcon(icon);
  // Lets the desktop match the window to its desktop entry.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kProgramName));

  form_ = std::make_unique<TForm1>();
  form_->show();
}

// The window goes before the application it belongs to.
zelvik::Program::~Program() = default;

int zelvik::Program::Run() { return QApplication::exec(); }
