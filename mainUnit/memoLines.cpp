#include "memoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

MemoLines::MemoLines(QPlainTextEdit* pane) : pane_(pane) {}

int MemoLines::Count() const { return noLines_ ? 0 : pane_->document()->blockCount(); }

QString MemoLines::Line(int i) const { return pane_->document()->findBlockByNumber(i).text(); }

void MemoLines::Add(const QString& line) {
  QTextCursor cursor(pane_->document());
  cursor.movePosition(QTextCursor::End);
  // The empty block of a cleared pane becomes the first line itself.
  if (!noLines_) cursor.insertBlock();
  cursor.insertText(line);
  noLines_ = false;
  // The caret goes to the new line, which keeps it in view.
  pane_->setTextCursor(cursor);
  pane_->ensureCursorVisible();
}

void MemoLines::Clear() {
  pane_->clear();
  noLines_ = true;
}
