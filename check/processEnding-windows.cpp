#include "check/processEnding.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "check/childLines.h"
#include "check/report.h"
#include "check/terminateNote.h"

namespace {

struct Known {
  std::uint32_t code;
  const char* what;
};

// The exception codes a crash of this program can end with.
constexpr Known kExceptions[] = {
    {0xC0000005, "access violation"},
    {0xC0000006, "in-page error"},
    {0xC000001D, "illegal instruction"},
    {0xC0000025, "non-continuable exception"},
    {0xC000008C, "array bounds exceeded"},
    {0xC000008D, "floating-point denormal operand"},
    {0xC000008E, "floating-point division by zero"},
    {0xC000008F, "floating-point inexact result"},
    {0xC0000090, "floating-point invalid operation"},
    {0xC0000091, "floating-point overflow"},
    {0xC0000092, "floating-point stack check"},
    {0xC0000093, "floating-point underflow"},
    {0xC0000094, "integer division by zero"},
    {0xC0000095, "integer overflow"},
    {0xC0000096, "privileged instruction"},
    {0xC00000FD, "stack overflow"},
    {0xC0000135, "a DLL was not found"},
    {0xC0000139, "an entry point was not found"},
    {0xC0000142, "a DLL failed to initialise"},
    {0xC00002B4, "multiple floating-point faults"},
    {0xC00002B5, "multiple floating-point traps"},
    {0xC0000374, "heap corruption"},
    {0xC0000409, "stack buffer overrun or fail-fast exit"},
    {0x80000003, "breakpoint"},
    {0x80000029, "unwind of a consolidated frame"},
    // GCC's C++ exceptions on 64-bit Windows are structured exceptions of
    // these codes; one that ends the process is a throw nothing caught.
    {0x20474343, "a C++ exception that no handler caught"},
    {0x21474343, "a C++ exception's unwind that found no handler"},
};

std::string ExceptionText(std::uint32_t code) {
  for (const Known& known : kExceptions)
    if (known.code == code) return "exception " + zelvikCheck::Hex(code) + " (" + known.what + ")";
  return {};
}

// The file name of the module `address` lies in, without its folder.
std::string ModuleOf(const void* address) {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          static_cast<LPCWSTR>(address), &module))
    return {};
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
  if (length == 0 || length == MAX_PATH) return {};
  const wchar_t* name = path;
  for (const wchar_t* c = path; *c; ++c)
    if (*c == L'\\' || *c == L'/') name = c + 1;
  char narrow[MAX_PATH];
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, name, -1, narrow, sizeof narrow, nullptr, nullptr);
  if (bytes <= 0) return {};
  char offset[32];
  std::snprintf(offset, sizeof offset, "+0x%llx",
                static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(address) -
                                                reinterpret_cast<std::uintptr_t>(module)));
  return std::string(narrow) + offset;
}

// The last handler: an exception nothing handled. It notes the exception,
// the module and offset of the faulting instruction (no absolute address:
// the system places modules where it likes) and for an access violation
// what was accessed, then ends the process with the exception's code, as
// Windows would have but with no error box and no debugger.
LONG WINAPI OnUnhandled(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD* record = pointers->ExceptionRecord;
  const std::uint32_t code = record->ExceptionCode;
  // GCC's throw on 64-bit Windows raises a continuable exception and, if
  // nothing handles it, goes on to std::terminate, whose note names what was
  // thrown: let it go on, as the run-time's own last handler would.
  if ((code & 0x20FFFFFFu) == 0x20474343u && !(record->ExceptionFlags & EXCEPTION_NONCONTINUABLE))
    return EXCEPTION_CONTINUE_EXECUTION;
  std::string text = ExceptionText(code);
  if (text.empty()) text = "exception " + zelvikCheck::Hex(code);
  const std::string module = ModuleOf(record->ExceptionAddress);
  text += module.empty() ? " outside every module" : " in " + module;
  if (code == 0xC0000005 && record->NumberParameters >= 2) {
    const ULONG_PTR kind = record->ExceptionInformation[0];
    char target[64];
    std::snprintf(target, sizeof target, ", %s address 0x%llx",
                  kind == 0 ? "reading" : kind == 1 ? "writing" : "executing",
                  static_cast<unsigned long long>(record->ExceptionInformation[1]));
    text += target;
  }
  zelvikCheck::WriteNote(text);
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::string zelvikCheck::EndingText(int exitCode, bool) {
  const auto code = static_cast<std::uint32_t>(exitCode);
  const std::string exception = ExceptionText(code);
  if (!exception.empty()) return exception;
  if (code == 3) return "exit status 3 (abort(), which std::terminate calls)";
  if (code >= 0x80000000u) return "exception " + Hex(code);
  return "exit status " + std::to_string(code);
}

void zelvikCheck::NoteFaults() {
  // No "stopped working" box and no box for a missing disk or file; the
  // mode passes to the processes this one starts.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(OnUnhandled);
  NoteTerminate();
}
