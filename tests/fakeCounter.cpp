/*
 * Replays scripted counter readings from unsynchronised globals: Set loads them, each count query
 * consumes one, and Called notifies the watcher once the result is stored.
 */
#include "tests/fakeCounter.h"

#include <cstddef>
#include <utility>

namespace {

std::int64_t frequencyValue = 1;
std::vector<std::int64_t> countValues;
std::size_t nextCount = 0;
std::function<void(fakeCounter::Service)> watch;

void Called(fakeCounter::Service service) {
  // Calling an empty std::function would throw std::bad_function_call.
  if (watch) watch(service);
}

}  // namespace

void fakeCounter::Set(std::int64_t frequency, std::vector<std::int64_t> counts) {
  frequencyValue = frequency;
  countValues = std::move(counts);
  // Without this rewind, a second Set would start partway through its counts.
  nextCount = 0;
}

void fakeCounter::Watch(std::function<void(Service)> watcher) { watch = std::move(watcher); }

extern "C" {

PLATFORM_REALIGN BOOL WINAPI QueryPerformanceCounter(LARGE_INTEGER* count) {
  count->QuadPart = nextCount < countValues.size() ? countValues[nextCount] : 0;
  // Advances before the watcher runs, so a Set made inside it restarts at the first count instead
  // of skipping it.
  ++nextCount;
  Called(fakeCounter::Service::Count);
  return 1;
}

PLATFORM_REALIGN BOOL WINAPI QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  frequency->QuadPart = frequencyValue;
  Called(fakeCounter::Service::Frequency);
  return 1;
}

PLATFORM_REALIGN DWORD WINAPI GetTickCount(void) { return fakeCounter::kTickCount; }

}  // extern "C"
