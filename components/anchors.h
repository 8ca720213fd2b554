// Anchored placement of a form's controls, which Qt layouts do not offer.
//
// Each control keeps the distance to every form edge it is anchored to:
// anchored left and right, it keeps both and widens with the form; right
// only, it follows the right edge; left only, it stays. Anchored to neither
// side of an axis, its centre on that axis keeps its proportion of the form
// (centre * new size / stored size). Top and bottom work alike.
#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

class QWidget;

namespace anchors {

enum Side : unsigned { Left = 1, Top = 2, Right = 4, Bottom = 8 };

// "top|left|right|bottom" and the like, as the stored form writes them in a
// control's "anchors" property; unknown words are ignored.
unsigned ParseSides(const QString& text);

// The geometry of a control anchored by `sides` whose stored geometry is
// `stored` on a form of stored client size `storedForm`, on a form of client
// size `form`. Sizes never become negative.
QRect Place(const QRect& stored, unsigned sides, const QSize& storedForm, const QSize& form);

class AnchorSet {
 public:
  // Records the form's client size and the geometry of every direct child
  // with an "anchors" property, as they are now.
  explicit AnchorSet(QWidget* form);

  // Re-places the recorded controls for the form's client size `form`.
  void Apply(const QSize& form) const;

 private:
  struct Control {
    QWidget* widget;
    QRect stored;
    unsigned sides;
  };
  QSize storedForm_;
  QList<Control> controls_;
};

}  // namespace anchors
