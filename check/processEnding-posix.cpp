#include "check/processEnding.h"

#include <signal.h>
#include <string.h>

#include "check/terminateNote.h"

std::string zelvikCheck::EndingText(int exitCode, bool crashed) {
  if (!crashed) return "exit status " + std::to_string(exitCode);
  // QProcess gives the signal's number as the exit code of a crash.
  std::string text = "signal " + std::to_string(exitCode);
  const char* name = sigabbrev_np(exitCode);
  if (!name) return text;
  text += std::string(" (SIG") + name;
  if (exitCode == SIGABRT) text += ", which abort() and so std::terminate raise";
  return text + ")";
}

void zelvikCheck::NoteFaults() { NoteTerminate(); }
