// std::terminate's note in a check's process, which both OS forms of
// NoteFaults (processEnding.h) install.
#pragma once

namespace zelvikCheck {

// From now on std::terminate writes a note line naming the exception in
// flight (its type, and its message if it is a std::exception), then calls
// abort() as the default handler does.
void NoteTerminate();

}  // namespace zelvikCheck
