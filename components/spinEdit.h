// The order box: a spin box whose text is never validated while it is typed.
// Its value (a double) follows the text as far as the text reads as a number;
// the text is rewritten from the value when the box loses the focus, after
// each step, and when a reader commits it.
#pragma once

#include <QAbstractSpinBox>

class QInputMethodEvent;
class QKeyEvent;
class QWheelEvent;

class TSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(double value READ value WRITE setValue USER true)

 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  double minimum() const { return minimum_; }
  double maximum() const { return maximum_; }
  double singleStep() const { return singleStep_; }
  // NaN when the text last read as "nan".
  double value() const { return value_; }

  void setMinimum(double minimum);
  void setMaximum(double maximum);
  void setSingleStep(double step) { singleStep_ = step; }
  // Limits the value to the range and rewrites the text.
  void setValue(double value);
  // Rewrites the text as leaving the box does, focus or not: whatever set
  // the text (keys, a paste, automation), it then reads as the value.
  void CommitText() { RewriteText(); }

  // Whether a key press typed into the box gets through to its text. Only
  // digits, "+" and "-", Backspace, Tab and the copy, paste, cut and undo
  // keys do, and every key that produces no character.
  static bool KeyGetsThrough(const QKeyEvent& event);
  // Of an input method's text, the characters that typed keys would let
  // through: digits, "+" and "-".
  static QString TypedCharacters(const QString& text);

  // No validation, no correction: the text stays as typed.
  QValidator::State validate(QString& input, int& pos) const override;
  void fixup(QString& input) const override;
  void stepBy(int steps) override;
  // Up below the maximum, down above the minimum; neither for NaN.
  // Only the arrows, Up, Down and the wheel step, by one step each, with
  // or without Ctrl.
  StepEnabled stepEnabled() const override;

 protected:
  // Input-method events reach the line edit with their commit and preedit
  // strings reduced to TypedCharacters.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  // The modifier that QAbstractSpinBox would make step by ten; the box
  // takes it off the keys and the wheel.
  Qt::KeyboardModifiers StepModifier() const;
  // The event with only its TypedCharacters, on to the line edit.
  bool ForwardTyped(QInputMethodEvent& event);
  void FollowText(const QString& text);
  // The value written as a whole number, when the text differs from it.
  void RewriteText();

  double minimum_ = 0.0;
  double maximum_ = 99.0;
  double singleStep_ = 1.0;
  double value_ = 0.0;
};
