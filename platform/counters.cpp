// Counter services on a POSIX system: the monotonic clock stands in for the
// Windows performance counter (nanosecond ticks) and the tick count.
#include "platform/win32.h"

#if !defined(_WIN32)
#include <time.h>

namespace {
std::int64_t MonotonicNanoseconds() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}
}  // namespace

extern "C" {

PLATFORM_REALIGN BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = MonotonicNanoseconds();
  return 1;
}

BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = 1'000'000'000;
  return 1;
}

PLATFORM_REALIGN DWORD WINAPI GetTickCount(void) {
  return static_cast<DWORD>(MonotonicNanoseconds() / 1'000'000);
}

}  // extern "C"
#endif
