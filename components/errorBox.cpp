#include "components/errorBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QShortcut>
#include <QThread>
#include <cstdlib>
#include <new>

namespace errorBox {

QString MessageOf(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("Out of memory");
  return QString::fromUtf8(error.what());
}

QString BoxText(const QString& message) {
  QString text = message;
  if (!text.endsWith(u'.')) text += u'.';
  text += QStringLiteral(
      "\n\nPress OK to ignore and risk data corruption.\n"
      "Press Cancel to kill the program.");
  return text;
}

namespace {

// The text selected with the mouse; with none, title, text and buttons
// between rules, as a Windows message box copies itself.
QString CopiedText(const QMessageBox& box) {
  for (const QLabel* label : box.findChildren<QLabel*>())
    if (label->hasSelectedText()) return label->selectedText();
  const QString rule = QStringLiteral("---------------------------\n");
  QString buttons;
  for (const QAbstractButton* button : box.buttons()) buttons += button->text() + QStringLiteral("   ");
  return rule + box.windowTitle() + u'\n' + rule + box.text() + u'\n' + rule + buttons + u'\n' + rule;
}

}  // namespace

QString BoxTitle() { return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName(); }

void ErrorBox::Show(const std::exception& error) {
  if (!enabled_) return;
  QMessageBox box(QMessageBox::Critical, BoxTitle(), BoxText(MessageOf(error)),
                  QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
  box.setTextFormat(Qt::PlainText);
  // The text is selectable with the mouse; Ctrl+C copies the selection, or
  // with none the whole box (Qt does the latter on Windows only).
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  QShortcut copy(QKeySequence::Copy, &box);
  QObject::connect(&copy, &QShortcut::activated, &box,
                   [&box] { QApplication::clipboard()->setText(CopiedText(box)); });
  box.setDefaultButton(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Cancel);  // closing the box counts as Cancel too
  if (box.exec() == QMessageBox::Ok) return;

  enabled_ = false;
  if (QThread::currentThread()->loopLevel() > 0)
    QCoreApplication::exit(0);
  else
    std::exit(0);
}

ErrorBox& Application() {
  static ErrorBox box;
  return box;
}

}  // namespace errorBox
