#include "components/memoLines.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>

MemoLines::MemoLines(QPlainTextEdit* pane) : pane_(pane) {}

MemoLines::~MemoLines() {
  if (!pending_.isNull()) pending_.endEditBlock();
}

int MemoLines::Count() const { return noLines_ ? 0 : pane_->document()->blockCount(); }

QString MemoLines::Line(int i) const { return pane_->document()->findBlockByNumber(i).text(); }

void MemoLines::Add(const QString& line) {
  if (pending_.isNull()) {
    // The document tells its layout of changes when the edit block ends.
    pending_ = QTextCursor(pane_->document());
    pending_.movePosition(QTextCursor::End);
    pending_.beginEditBlock();
    QTimer::singleShot(0, &settleContext_, [this] { Settle(); });
  }
  // The empty block of a cleared pane becomes the first line itself.
  if (!noLines_) pending_.insertBlock();
  pending_.insertText(line);
  noLines_ = false;
}

void MemoLines::Clear() {
  Settle();
  pane_->clear();
  noLines_ = true;
}

void MemoLines::Settle() {
  if (pending_.isNull()) return;
  pending_.endEditBlock();
  // The caret goes to the last line, which brings it into view.
  pane_->setTextCursor(pending_);
  pane_->ensureCursorVisible();
  pending_ = QTextCursor();
}
