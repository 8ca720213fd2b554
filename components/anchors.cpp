/*
 * Re-places a form's controls when its size changes, according to the edges they are anchored to.
 * AnchorSet takes a snapshot of the form and its anchored children once; Apply then computes each
 * geometry from that snapshot through Place, which treats the two axes alike and separately.
 */
#include "components/anchors.h"

#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace anchors {
namespace {

struct Span {
  int start;
  int length;
};

// One axis: `nearSide`/`farSide` say whether the control keeps its distance to
// the left (top) and right (bottom) edge.
Span PlaceOnAxis(Span stored, bool nearSide, bool farSide, int storedForm, int form) {
  const int growth = form - storedForm;
  // Stored 10 long 380 on a form of 400, now 500: growth is 100 and the length becomes 480.
  // Shrinking stops at length 0.
  if (nearSide && farSide) return {stored.start, std::max(0, stored.length + growth)};
  if (farSide) return {stored.start + growth, stored.length};
  // A stored form size of 0 would be the divisor below.
  if (nearSide || storedForm <= 0) return stored;
  const double centre = stored.start + stored.length / 2.0;
  const double newCentre = centre * form / storedForm;
  // Stored 100 long 50 on a form of 400, now 800: the centre moves from 125 to 250, so the start
  // is 225.
  return {static_cast<int>(std::lround(newCentre - stored.length / 2.0)), stored.length};
}

}  // namespace

unsigned ParseSides(const QString& text) {
  unsigned sides = 0;
  const QStringList words = text.split(u'|', Qt::SkipEmptyParts);
  for (const QString& word : words) {
    const QString w = word.trimmed().toLower();
    if (w == u"left") sides |= Left;
    else if (w == u"top") sides |= Top;
    else if (w == u"right") sides |= Right;
    else if (w == u"bottom") sides |= Bottom;
  }
  return sides;
}

QRect Place(const QRect& stored, unsigned sides, const QSize& storedForm, const QSize& form) {
  const Span x = PlaceOnAxis({stored.x(), stored.width()}, sides & Left, sides & Right, storedForm.width(),
                             form.width());
  const Span y = PlaceOnAxis({stored.y(), stored.height()}, sides & Top, sides & Bottom, storedForm.height(),
                             form.height());
  return {x.start, y.start, x.length, y.length};
}

AnchorSet::AnchorSet(QWidget* form) : storedForm_(form->size()) {
  const QList<QWidget*> children = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    const QVariant sides = child->property("anchors");
    // An empty "anchors" text is still valid and gives no sides, so that control is placed by its
    // centre.
    if (sides.isValid()) controls_.append({child, child->geometry(), ParseSides(sides.toString())});
  }
}

// Starts from the stored geometry, not the current one, so rounding does not add up over repeated
// resizes. The widgets are held by plain pointer and must still exist.
void AnchorSet::Apply(const QSize& form) const {
  for (const Control& control : controls_)
    control.widget->setGeometry(Place(control.stored, control.sides, storedForm_, form));
}

}  // namespace anchors
