// A performance counter that the test sets, in place of the system's.
// fakeCounter.cpp defines QueryPerformanceCounter, QueryPerformanceFrequency
// and GetTickCount; linked into a test executable, these take the place of
// platform/'s (Linux) or kernel32's (Windows) for the program's calls, which
// go through platform/win32.h. Code that reaches the Windows API through
// <windows.h>, Qt's among it, still gets kernel32's. All three, because
// platform/counters.cpp defines them in one object: leaving one out would
// bring that object, and a second definition of the others, into the link.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/win32.h"

namespace fakeCounter {

enum class Service { Frequency, Count };

// From now on QueryPerformanceFrequency returns `frequency`, and the calls
// of QueryPerformanceCounter return `counts` in turn (0 once they run out).
void Set(std::int64_t frequency, std::vector<std::int64_t> counts);

// Called at every call of either counter service, before it returns; an
// empty function watches nothing.
void Watch(std::function<void(Service)> watcher);

// What GetTickCount always returns: a run's seed, and so its matrix, is fixed.
inline constexpr DWORD kTickCount = 5489;

}  // namespace fakeCounter
