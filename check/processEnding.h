// How a check's process ended, in the report's words, and the hooks by
// which that process notes a fault before it ends. What an ending is
// differs by OS: a Windows process ends with an exit code that is the
// exception's code when one went unhandled; a POSIX one with an exit status
// or the signal that killed it.
#pragma once

#include <string>

namespace zelvikCheck {

// "exception 0xc0000005 (access violation)", "signal 11 (SIGSEGV)",
// "exit status 3 (abort(), which std::terminate calls)": from the exit code
// and whether the system counts the ending as a crash, as QProcess reports
// them.
std::string EndingText(int exitCode, bool crashed);

// In a check's process, first: std::terminate, and on Windows a structured
// exception nothing handled (an access violation, say), write a note line
// (check/childLines.h) of what happened, then end the process as they would
// have ended it; on Windows no error box waits for a click and no debugger
// is started. (A POSIX signal needs no note: its number is the ending.)
void NoteFaults();

}  // namespace zelvikCheck
