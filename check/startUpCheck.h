// The window's start-up as far as a console program can take it: the Qt
// platform plugin platforms\qwindows.dll loads and starts, the native style
// plugin comes with it, and the fonts the window asks for exist.
#pragma once

#include <memory>
#include <vector>

#include "check/report.h"

class QApplication;

namespace zelvikCheck {

// The plugin check first, with QPluginLoader (its failure is reported, where
// Qt's start-up would end the process); then, if it loaded, the application
// with the windows platform as the program starts it (app/underWine.h), the
// style it got, and the fonts of the window, built but not shown: the
// pane's from its style sheet and the window's own. argc and argv must
// outlive the application, which the caller keeps.
std::vector<Outcome> WindowStartUp(int& argc, char** argv, std::unique_ptr<QApplication>* application);

}  // namespace zelvikCheck
