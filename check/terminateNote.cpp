/*
 * Installs a terminate handler that writes one note on the exception in flight and then aborts.
 */
#include "check/terminateNote.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

#include "check/childLines.h"

namespace {

std::string Demangled(const std::type_info* type) {
  if (!type) return "unknown";
  int status = 0;
  // __cxa_demangle allocates its result with malloc, hence std::free as the deleter. If it fails,
  // the mangled name is used.
  const std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                    std::free);
  return status == 0 && name ? name.get() : type->name();
}

[[noreturn]] void OnTerminate() {
  std::string text = "std::terminate";
  if (const std::exception_ptr in = std::current_exception()) {
    text += ": an exception of type " + Demangled(abi::__cxa_current_exception_type()) + " was not caught";
    // Rethrowing gives access to what(). The empty catch-all keeps exceptions of other types from
    // leaving the handler before the note is written.
    try {
      std::rethrow_exception(in);
    } catch (const std::exception& e) {
      text += std::string(" (\"") + e.what() + "\")";
    } catch (...) {
    }
  } else {
    text += " was called with no exception in flight";
  }
  zelvikCheck::WriteNote(text);
  std::abort();
}

}  // namespace

void zelvikCheck::NoteTerminate() { std::set_terminate(OnTerminate); }
