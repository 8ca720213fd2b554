#include "components/windowPlace.h"

#include <algorithm>

namespace windowPlace {

namespace {

// One axis: a window of extent `size` at `stored`, in the area from `start`
// of extent `extent`.
int FitAxis(int stored, int size, int start, int extent) {
  if (size > extent) return start;
  return std::clamp(stored, start, start + extent - size);
}

}  // namespace

QPoint Fit(const QPoint& stored, const QSize& window, const QRect& area) {
  return QPoint(FitAxis(stored.x(), window.width(), area.left(), area.width()),
                FitAxis(stored.y(), window.height(), area.top(), area.height()));
}

}  // namespace windowPlace
