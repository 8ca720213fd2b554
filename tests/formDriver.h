// Driving the window in GUI tests: an active window (focus events need one),
// typing into the order box, clicking, and reading the pane.
#pragma once

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QtTest>
#include <cmath>

#include "components/spinEdit.h"
#include "runtime/numberFormat.h"

namespace formDriver {

// How long a test waits for what the window system delivers later (an
// animated click's timer, a window's activation or exposure, a resize): a
// bound for a hang, nothing more. QtTest's 5 s are not enough on a loaded
// machine, where a program under Wine, whose timers and window messages pass
// through Wine's server, runs many times slower than alone.
inline constexpr int kEventWaitMs = 60000;

// Shows `window` and makes it the active window. False if it never became
// active.
inline bool ShowActive(QWidget& window) {
  window.show();
  QApplication::setActiveWindow(&window);
  return QTest::qWaitForWindowActive(&window, kEventWaitMs);
}

template <class W>
W* Control(const QWidget& form, const char* name) {
  return form.findChild<W*>(QString::fromLatin1(name));
}

inline TSpinEdit* OrderBox(const QWidget& form) { return Control<TSpinEdit>(form, "spnMatOrder"); }
inline QPlainTextEdit* Pane(const QWidget& form) { return Control<QPlainTextEdit>(form, "Memo"); }

// The pane's text split into lines; an empty pane gives one empty string.
inline QStringList PaneLines(const QWidget& form) { return Pane(form)->toPlainText().split(u'\n'); }

// Focuses the order box, selects its text and types `keys` over it.
inline void TypeOrder(TSpinEdit* box, const QString& keys) {
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
  QTest::keyClicks(box, keys);
}

// Focuses the order box and pastes `text` over its whole text.
inline void PasteOrder(TSpinEdit* box, const QString& text) {
  QApplication::clipboard()->setText(text);
  box->setFocus(Qt::OtherFocusReason);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The centre of one of the order box's arrow buttons (SC_SpinBoxUp or
// SC_SpinBoxDown), where a mouse click steps it.
inline QPoint ArrowButton(TSpinEdit* box, QStyle::SubControl button) {
  QStyleOptionSpinBox option;
  option.initFrom(box);
  option.rect = box->rect();
  option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
  option.buttonSymbols = box->buttonSymbols();
  option.stepEnabled = box->stepEnabled();
  option.frame = box->hasFrame();
  return box->style()->subControlRect(QStyle::CC_SpinBox, &option, button, box).center();
}

inline void Click(QWidget& form, const char* button) {
  QTest::mouseClick(Control<QPushButton>(form, button), Qt::LeftButton);
}

// The user's decimal separator, as the program writes and reads numbers.
inline QString Separator() { return QString::fromStdString(rtl::DecimalSeparator()); }
// "12.6" with the user's separator in place of the point.
inline QString WithSeparator(QString number) { return number.replace(u'.', Separator()); }

inline bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

}  // namespace formDriver
