// Where a top-level window opens: at its stored place when it fits the
// screen's available area, else moved just far enough to fit.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace windowPlace {

// The top-left corner for a window of outer size `window` (its frame, where
// the frame is known) stored at `stored`, on a screen whose available area is
// `area`. On each axis the stored coordinate stays when the window fits
// there, is pulled back inside the area when the window would reach past an
// edge, and becomes the area's start when the window is larger than the area.
QPoint Fit(const QPoint& stored, const QSize& window, const QRect& area);

}  // namespace windowPlace
