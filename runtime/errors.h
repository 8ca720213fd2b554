// The run-time errors of the program. Each carries the message that the
// error box shows.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Text that is not an integer of the expected range.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A floating-point trap: the kind is in the message.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EOverflow : public EMathError {
 public:
  EOverflow() : EMathError("Floating point overflow") {}
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide() : EMathError("Division by zero") {}
};

// A memory block that could not be had.
class EOutOfMemory : public Exception {
 public:
  EOutOfMemory() : Exception("Out of memory") {}
};

}  // namespace rtl
