#include "components/spinEdit.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "runtime/floatParse.h"
#include "runtime/numberFormat.h"

namespace {

bool CharacterGetsThrough(QChar c) { return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-'; }

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
  // Programmatic changes count too: the value follows every text.
  connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::FollowText);
}

void TSpinEdit::setMinimum(double minimum) {
  minimum_ = minimum;
  maximum_ = std::max(maximum_, minimum_);
  setValue(value_);
}

void TSpinEdit::setMaximum(double maximum) {
  maximum_ = maximum;
  minimum_ = std::min(minimum_, maximum_);
  setValue(value_);
}

void TSpinEdit::setValue(double value) {
  value_ = std::isnan(value) ? value : std::clamp(value, minimum_, maximum_);
  RewriteText();
}

bool TSpinEdit::KeyGetsThrough(const QKeyEvent& event) {
  if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::Paste) ||
      event.matches(QKeySequence::Cut) || event.matches(QKeySequence::Undo))
    return true;
  switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return true;
    // Return would otherwise make the spin box reinterpret its text.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return false;
    // X11 reports the DEL character for it; it types nothing.
    case Qt::Key_Delete:
      return true;
    default:
      break;
  }
  const QString text = event.text();
  if (text.isEmpty()) return true;  // arrows, Home, End, modifiers, function keys
  return text.size() == 1 && CharacterGetsThrough(text.front());
}

QString TSpinEdit::TypedCharacters(const QString& text) {
  QString typed;
  std::copy_if(text.begin(), text.end(), std::back_inserter(typed), CharacterGetsThrough);
  return typed;
}

QValidator::State TSpinEdit::validate(QString&, int&) const { return QValidator::Acceptable; }

void TSpinEdit::fixup(QString&) const {}

void TSpinEdit::stepBy(int steps) {
  if (std::isnan(value_)) return;
  value_ = std::clamp(value_ + steps * singleStep_, minimum_, maximum_);
  RewriteText();
  selectAll();
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
  StepEnabled enabled = StepNone;
  if (isReadOnly()) return enabled;
  // Comparisons with NaN are false: a NaN value cannot be stepped.
  if (value_ < maximum_) enabled |= StepUpEnabled;
  if (value_ > minimum_) enabled |= StepDownEnabled;
  return enabled;
}

bool TSpinEdit::event(QEvent* event) {
  // QAbstractSpinBox hands these straight to its line edit's event(), past
  // inputMethodEvent and past any event filter on the line edit.
  if (event->type() == QEvent::InputMethod) return ForwardTyped(*static_cast<QInputMethodEvent*>(event));
  return QAbstractSpinBox::event(event);
}

bool TSpinEdit::ForwardTyped(QInputMethodEvent& event) {
  const QString& preedit = event.preeditString();
  // keptBefore[i]: how many of the first i preedit characters are kept.
  std::vector<int> keptBefore(std::size_t(preedit.size()) + 1, 0);
  for (qsizetype i = 0; i < preedit.size(); ++i)
    keptBefore[std::size_t(i) + 1] = keptBefore[std::size_t(i)] + CharacterGetsThrough(preedit[i]);
  const auto kept = [&](int position) {
    return keptBefore[std::size_t(std::clamp<qsizetype>(position, 0, preedit.size()))];
  };

  // Positions within the preedit follow the characters kept; a selection
  // counts in the box's text and stays. A Cursor's length is its visibility.
  QList<QInputMethodEvent::Attribute> attributes = event.attributes();
  for (QInputMethodEvent::Attribute& attribute : attributes) {
    if (attribute.type == QInputMethodEvent::Selection) continue;
    const int end = kept(attribute.start + attribute.length);
    attribute.start = kept(attribute.start);
    if (attribute.type != QInputMethodEvent::Cursor) attribute.length = end - attribute.start;
  }
  QInputMethodEvent typed(TypedCharacters(preedit), attributes);
  // The replaced range is removed as by Backspace or Delete, whatever is kept.
  typed.setCommitString(TypedCharacters(event.commitString()), event.replacementStart(), event.replacementLength());
  const bool handled = QAbstractSpinBox::event(&typed);
  event.setAccepted(typed.isAccepted());
  return handled;
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
  // QAbstractSpinBox steps ten at a time for these; the box does not step
  // by page, and the keys go on to the window as a line edit's would.
  if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
    event->ignore();
    return;
  }
  if (!KeyGetsThrough(*event)) {
    event->accept();  // swallowed, like a character the box refuses
    return;
  }
  const Qt::KeyboardModifiers tenSteps = StepModifier();
  if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && (event->modifiers() & tenSteps)) {
    QKeyEvent oneStep(event->type(), event->key(), event->modifiers() & ~tenSteps, event->text(), event->isAutoRepeat(),
                      event->count());
    QAbstractSpinBox::keyPressEvent(&oneStep);
    event->setAccepted(oneStep.isAccepted());
    return;
  }
  QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::wheelEvent(QWheelEvent* event) {
  const Qt::KeyboardModifiers tenSteps = StepModifier();
  if (!(event->modifiers() & tenSteps)) {
    QAbstractSpinBox::wheelEvent(event);
    return;
  }
  QWheelEvent oneStep(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                      event->buttons(), event->modifiers() & ~tenSteps, event->phase(), event->inverted(),
                      event->source(), event->pointingDevice());
  QAbstractSpinBox::wheelEvent(&oneStep);
  event->setAccepted(oneStep.isAccepted());
}

Qt::KeyboardModifiers TSpinEdit::StepModifier() const {
  // The style names the modifier with which QAbstractSpinBox steps by ten.
  return Qt::KeyboardModifiers(style()->styleHint(QStyle::SH_SpinBox_StepModifier, nullptr, this));
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
  // A context menu of the box takes the focus for a moment; that is no exit.
  if (event->reason() != Qt::PopupFocusReason) RewriteText();
  QAbstractSpinBox::focusOutEvent(event);
}

void TSpinEdit::FollowText(const QString& text) {
  const std::optional<double> number = rtl::TryStrToFloat(text.toStdString(), rtl::DecimalSeparator());
  if (!number) return;
  value_ = std::isnan(*number) ? *number : std::clamp(*number, minimum_, maximum_);
}

void TSpinEdit::RewriteText() {
  const QString text = QString::fromStdString(rtl::FormatFixed(value_, 0));
  if (lineEdit()->text() != text) lineEdit()->setText(text);
}
