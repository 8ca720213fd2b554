// The output pane as a list of lines.
//
// A pane with no text holds one empty line when it is loaded (the first
// added line becomes the second); after Clear the same empty text holds no
// line at all (the next added line is the first). Every line is one block of
// the pane's document.
//
// Lines are in the document as soon as they are added. The pane takes them
// in (lays out what it shows, moves its caret to the last line and scrolls
// it into view) once per turn of the event loop, when the handler that added
// them has returned: a run's lines cost one layout, not one each.
#pragma once

#include <QObject>
#include <QString>
#include <QTextCursor>

class QPlainTextEdit;

class MemoLines {
 public:
  // Takes the pane's current blocks as its lines: an empty pane as one
  // empty line.
  explicit MemoLines(QPlainTextEdit* pane);
  ~MemoLines();
  MemoLines(const MemoLines&) = delete;
  MemoLines& operator=(const MemoLines&) = delete;

  int Count() const;
  // Line i, 0 <= i < Count().
  QString Line(int i) const;
  // Appends one line at the end (an empty string gives a visible empty line;
  // a line break inside `line` starts a further line).
  void Add(const QString& line);
  // Empties the pane: no lines.
  void Clear();

 private:
  // Hands the lines added since the last turn to the pane.
  void Settle();

  QPlainTextEdit* pane_;
  // The pane's document always has a block; after Clear it stands for no
  // line until the next Add.
  bool noLines_ = false;
  // At the end of the document, inside an open edit block, while added lines
  // wait for the pane; null otherwise.
  QTextCursor pending_;
  // Context of the scheduled Settle: it goes with this object.
  QObject settleContext_;
};
