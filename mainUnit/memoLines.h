// The output pane as a list of lines.
//
// A pane with no text holds one empty line when it is loaded (the first
// added line becomes the second); after Clear the same empty text holds no
// line at all (the next added line is the first). Every line is one block of
// the pane's document.
#pragma once

#include <QString>

class QPlainTextEdit;

class MemoLines {
 public:
  // Takes the pane's current blocks as its lines: an empty pane as one
  // empty line.
  explicit MemoLines(QPlainTextEdit* pane);

  int Count() const;
  // Line i, 0 <= i < Count().
  QString Line(int i) const;
  // Appends one line at the end (an empty string gives a visible empty line;
  // a line break inside `line` starts a further line) and scrolls to it.
  void Add(const QString& line);
  // Empties the pane: no lines.
  void Clear();

 private:
  QPlainTextEdit* pane_;
  // The pane's document always has a block; after Clear it stands for no
  // line until the next Add.
  bool noLines_ = false;
};
