// What happens to an error that reaches a handler's boundary. Qt does not let
// an exception cross its event loop, so every handler catches at its boundary
// (CatchAtBoundary) and hands the error to the one application-level error
// box, which lets the user carry on (OK) or end the program (Cancel).
#pragma once

#include <QString>
#include <exception>

namespace errorBox {

// The message of `error`: "Out of memory" for std::bad_alloc, what() else.
QString MessageOf(const std::exception& error);

// The box's four lines: the message ending with ".", an empty line, and the
// two choices.
QString BoxText(const QString& message);

// The box's title: the program's file name without folder and extension.
QString BoxTitle();

class ErrorBox {
 public:
  // Shows the modal error box for `error`, unless boxes are switched off.
  // OK returns. Cancel, Escape or closing the box switches boxes off and
  // ends the program with exit code 0: the running event loops are told to
  // exit, or, with no event loop running, the process exits at once.
  void Show(const std::exception& error);

  bool Enabled() const { return enabled_; }

 private:
  bool enabled_ = true;
};

// The application's error box.
ErrorBox& Application();

// Runs handler(); a std::exception it throws goes to the application's box.
template <class F>
void CatchAtBoundary(F&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    Application().Show(error);
  }
}

}  // namespace errorBox
