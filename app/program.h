// Start-up: the user's number settings, the application and its main window,
// and the message loop.
#pragma once

#include <memory>

class QApplication;
class TForm1;

namespace zelvik {

class Program {
 public:
  // Reads the user's decimal separator, creates the application (argc and
  // argv must outlive it; under Wine with the font engine and faces of
  // underWine.h) with the window icon and the desktop entry's name, and
  // shows the main window.
  Program(int& argc, char** argv);
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The message loop, until the window is closed; the program's exit code.
  int Run();

 private:
  std::unique_ptr<QApplication> application_;
  std::unique_ptr<TForm1> form_;
};

}  // namespace zelvik
