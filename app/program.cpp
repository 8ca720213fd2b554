#include "app/program.h"

#include <QApplication>
#include <QIcon>

#include "mainUnit/mainUnit.h"
#include "platform/target.h"
#include "runtime/numberFormat.h"

zelvik::Program::Program(int& argc, char** argv) {
  // Read once, before Qt sets the C locale from the environment.
  rtl::InitFormatSettings();
  application_ = std::make_unique<QApplication>(argc, argv);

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
