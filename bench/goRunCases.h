// A GO run's own work at order n, without the two kernel calls, in ns per
// run ("GoRunWork/n"): seeding, the matrix fill under the trap guard, the
// matrix printed into the pane, and the four report lines formatted and
// appended. Its steps alone: "GoRunFill/n", "GoRunFormat/n" (the lines'
// text) and "GoRunAppend/n" (the lines into the pane). "GoRunHandler/n" runs
// the window's real GO handler with both timed reports left out, as a check
// on the first. They need a QApplication.
#pragma once

void RegisterGoRunCases();
