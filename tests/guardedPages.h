// Buffers that end exactly at, or start right after, an inaccessible page, so
// that a read past the end (or before the start) is caught at once.
//
// A touch of the guard page does not end the process: a handler of the
// access fault (a SIGSEGV handler on Linux, a vectored exception handler on
// Windows) notes where the touch was, opens the page (zeros, readable and
// writable) and resumes the faulting instruction. The call under test runs
// to its end, its heap blocks and the checked call's own checks included,
// and Faults() names what it touched, for the test to fail on. A fault
// outside every live buffer's guard page goes on to the handler that was
// there before (the default action, or a sanitizer's).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

class GuardedBuffer {
 public:
  enum class Side { EndsAtGuard, StartsAfterGuard };

  GuardedBuffer(const float* values, std::size_t count, Side side) : count_(count), side_(side) {
    const std::size_t page = PageSize();
    const std::size_t bytes = count * sizeof(float);
    dataPages_ = (bytes + page - 1) / page + 1;
    size_ = (dataPages_ + 1) * page;
    base_ = static_cast<char*>(MapReadWrite(size_));
    if (side == Side::EndsAtGuard) {
      guard_ = base_ + dataPages_ * page;
      data_ = reinterpret_cast<float*>(guard_ - bytes);
    } else {
      guard_ = base_;
      data_ = reinterpret_cast<float*>(base_ + page);
    }
    guardSize_ = page;
    if (count) std::memcpy(data_, values, bytes);
    if (!Protect(guard_, page, false)) {
      Unmap(base_, size_);
      throw std::runtime_error("the guard page cannot be made inaccessible");
    }
    Watch();
  }
  ~GuardedBuffer() {
    Unwatch();
    Unmap(base_, size_);
  }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  const float* data() const { return data_; }

  // Empty while nothing touched the guard page; else where the first touch
  // was, as an element index of the matrix (negative before its start) and
  // a byte offset from its first element. The page stays open after it.
  QByteArray Faults() const {
    if (!touched_) return {};
    const std::ptrdiff_t offset = touched_ - reinterpret_cast<const char*>(data_);
    const std::ptrdiff_t size = sizeof(float);
    const std::ptrdiff_t element = offset >= 0 ? offset / size : -((size - 1 - offset) / size);
    return QByteArray("touched the guard page ") + (side_ == Side::EndsAtGuard ? "after" : "before") +
           " the matrix: element " + QByteArray::number(qint64(element)) + " of " + QByteArray::number(qulonglong(count_)) +
           " (byte " + QByteArray::number(qint64(offset)) + ")";
  }

 private:
  // The buffers alive now, whose guard pages the handler knows; one thread.
  static constexpr int kMaxWatched = 8;
  static inline GuardedBuffer* watched_[kMaxWatched] = {};

  void Watch() {
    InstallHandlerOnce();
    for (GuardedBuffer*& slot : watched_)
      if (!slot) {
        slot = this;
        return;
      }
    Unmap(base_, size_);
    throw std::runtime_error("more guarded buffers alive at once than the fault handler watches");
  }
  void Unwatch() {
    for (GuardedBuffer*& slot : watched_)
      if (slot == this) slot = nullptr;
  }

  // Notes a touch at `address` of a watched guard page and opens the page.
  // False when the address is in none.
  static bool OpenIfGuard(const void* address) {
    const char* at = static_cast<const char*>(address);
    for (GuardedBuffer* buffer : watched_)
      if (buffer && at >= buffer->guard_ && at < buffer->guard_ + buffer->guardSize_) {
        if (!Protect(buffer->guard_, buffer->guardSize_, true)) return false;
        if (!buffer->touched_) buffer->touched_ = at;
        return true;
      }
    return false;
  }

#if defined(_WIN32)
  static std::size_t PageSize() {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize;
  }
  static void* MapReadWrite(std::size_t size) {
    void* map = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!map) throw std::runtime_error("VirtualAlloc failed");
    return map;
  }
  static bool Protect(void* page, std::size_t size, bool open) {
    DWORD old;
    return VirtualProtect(page, size, open ? PAGE_READWRITE : PAGE_NOACCESS, &old);
  }
  static void Unmap(void* base, std::size_t) { VirtualFree(base, 0, MEM_RELEASE); }

  // Called by the system with whatever stack alignment it has.
  __attribute__((force_align_arg_pointer)) static LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (record.ExceptionCode != EXCEPTION_ACCESS_VIOLATION || record.NumberParameters < 2)
      return EXCEPTION_CONTINUE_SEARCH;
    const void* address = reinterpret_cast<const void*>(record.ExceptionInformation[1]);
    return OpenIfGuard(address) ? EXCEPTION_CONTINUE_EXECUTION : EXCEPTION_CONTINUE_SEARCH;
  }
  static void InstallHandlerOnce() {
    static const bool installed = AddVectoredExceptionHandler(1, OnException) != nullptr;
    if (!installed) throw std::runtime_error("AddVectoredExceptionHandler failed");
  }
#else
  static std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
  static void* MapReadWrite(std::size_t size) {
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
    return map;
  }
  // Also called from the fault handler: mprotect is a plain system call.
  static bool Protect(void* page, std::size_t size, bool open) {
    return mprotect(page, size, open ? PROT_READ | PROT_WRITE : PROT_NONE) == 0;
  }
  static void Unmap(void* base, std::size_t size) { munmap(base, size); }

  static inline struct sigaction previous_ = {};

  // Returning re-executes the faulting instruction: on an open page it goes
  // on; elsewhere the handler that was there before takes the fault.
  static void OnSegv(int, siginfo_t* info, void*) {
    if (!OpenIfGuard(info->si_addr)) sigaction(SIGSEGV, &previous_, nullptr);
  }
  static void InstallHandlerOnce() {
    static const bool installed = [] {
      struct sigaction action = {};
      action.sa_sigaction = OnSegv;
      action.sa_flags = SA_SIGINFO;
      sigemptyset(&action.sa_mask);
      return sigaction(SIGSEGV, &action, &previous_) == 0;
    }();
    if (!installed) throw std::runtime_error("sigaction(SIGSEGV) failed");
  }
#endif

  std::size_t count_ = 0;
  Side side_;
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t dataPages_ = 0;
  char* guard_ = nullptr;
  std::size_t guardSize_ = 0;
  float* data_ = nullptr;
  const char* touched_ = nullptr;
};
