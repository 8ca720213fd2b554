// Start-up: the user's number settings, the application, the window.
#include <QApplication>
#include <QIcon>

#include "mainUnit/mainUnit.h"
#include "platform/target.h"
#include "runtime/numberFormat.h"

int main(int argc, char* argv[]) {
  // Read once, before Qt sets the C locale from the environment.
  rtl::InitFormatSettings();
  QApplication app(argc, argv);

  // Each size drawn for itself, so small icons stay sharp.
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256}) icon.addFile(QStringLiteral(":/icons/zelvik-%1.png").arg(size));
  app.setWindowIcon(icon);
  // Lets the desktop match the window to its desktop entry.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(zelvik::kProgramName));

  TForm1 form;
  form.show();
  return app.exec();
}
