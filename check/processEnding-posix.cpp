#include "check/processEnding.h"

#include <signal.h>
#include <string.h>

#include "check/terminateNote.h"

std::string zelvikCheck::EndingText(int exitCode, bool crashed) {
  if (!crashed) return "exit status " + std::to_string(exitCode);
  // QProcess gives the signal's number as the exit code of a crash.
  const char* name = sigabbrev_np(exitCode);
  std::string text = "signal " + std::to_string(exitCode) + (name ? std::string(" (SIG") + name : std::string(" ("));
  if (exitCode == SIGABRT) text += ", which abort() and so std::terminate raise";
  return text + ")";
}

void zelvikCheck::NoteFaults() { NoteTerminate(); }
