// The window's start-up as far as a console program can take it: the Qt
// platform plugin platforms\qwindows.dll loads and starts, the native style
// plugin comes with it, and the fonts the window asks for exist. Windows
// only: the names are known everywhere, the check is built on Windows.
#pragma once

#include <functional>

#include "check/report.h"

namespace zelvikCheck {

// Its outcomes' names, in order.
inline constexpr const char* kStartUpChecks[] = {"Qt platform plugin", "Qt style plugin", "font of the pane",
                                                 "font of the window"};

// The plugin check first, with QPluginLoader (its failure is reported, where
// Qt's start-up would end the process); then, if it loaded, the application
// with the windows platform as the program starts it (app/underWine.h), the
// style it got, and the fonts of the window, built but not shown: the
// pane's from its style sheet and the window's own; if it did not, those
// fail as not run. Plugins are named relative to the folder they were found
// in. Each outcome goes to `report` as it is known. `program` is the
// program's own argv[0].
void WindowStartUp(char* program, const std::function<void(const Outcome&)>& report);

}  // namespace zelvikCheck
