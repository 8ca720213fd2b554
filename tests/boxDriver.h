// Answers the next modal message box: records what it showed, then clicks or
// presses what the test asks for. The box runs its own event loop, so the
// driver polls for it from a timer.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace boxDriver {

enum class Answer { Ok, Cancel, Escape, Close };

struct SeenBox {
  bool shown = false;
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  QAbstractButton* defaultButton = nullptr;
  QAbstractButton* okButton = nullptr;
  QWidget* parent = nullptr;
  Qt::TextInteractionFlags textFlags;
  QString copied;           // the clipboard after Ctrl+C, when asked for
  QString copiedSelection;  // ... after a double click on the text's first word
};

class BoxDriver {
 public:
  explicit BoxDriver(Answer answer, bool copyFirst = false) : answer_(answer), copyFirst_(copyFirst) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
  }

  SeenBox seen;

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Keys reach the box's shortcuts only once it is the active window.
    if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
    timer_.stop();
    seen.shown = true;
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = box->standardButtons();
    seen.defaultButton = box->defaultButton();
    seen.okButton = box->button(QMessageBox::Ok);
    seen.parent = box->parentWidget();
    seen.textFlags = box->textInteractionFlags();
    if (copyFirst_) {
      QApplication::clipboard()->clear();
      QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
      seen.copied = QApplication::clipboard()->text();
      if (QLabel* label = box->findChild<QLabel*>("qt_msgbox_label")) {
        const QPoint firstWord(label->contentsRect().left() + 4,
                               label->contentsRect().top() + label->fontMetrics().height() / 2);
        QTest::mouseDClick(label, Qt::LeftButton, Qt::NoModifier, firstWord);
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        seen.copiedSelection = QApplication::clipboard()->text();
      }
    }
    switch (answer_) {
      case Answer::Ok: QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton); break;
      case Answer::Cancel: QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton); break;
      case Answer::Escape: QTest::keyClick(box, Qt::Key_Escape); break;
      case Answer::Close: box->close(); break;
    }
  }

  Answer answer_;
  bool copyFirst_;
  QTimer timer_;
};

}  // namespace boxDriver

Q_DECLARE_METATYPE(boxDriver::Answer)
