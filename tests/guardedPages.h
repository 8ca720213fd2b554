// Buffers that end exactly at, or start right after, an inaccessible page, so
// that a read past the end (or before the start) faults at once.
#pragma once

#include <cstddef>
#include <cstring>
#include <stdexcept>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#include <unistd.h>
#endif

class GuardedBuffer {
 public:
  enum class Side { EndsAtGuard, StartsAfterGuard };

  GuardedBuffer(const float* values, std::size_t count, Side side) {
    const std::size_t page = PageSize();
    const std::size_t bytes = count * sizeof(float);
    dataPages_ = (bytes + page - 1) / page + 1;
    size_ = (dataPages_ + 1) * page;
    base_ = static_cast<char*>(MapReadWrite(size_));
    char* guard;
    if (side == Side::EndsAtGuard) {
      guard = base_ + dataPages_ * page;
      data_ = reinterpret_cast<float*>(guard - bytes);
    } else {
      guard = base_;
      data_ = reinterpret_cast<float*>(base_ + page);
    }
    if (count) std::memcpy(data_, values, bytes);
    ProtectNoAccess(guard, page);
  }
  ~GuardedBuffer() { Unmap(base_, size_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  const float* data() const { return data_; }

 private:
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
  static void ProtectNoAccess(void* page, std::size_t size) {
    DWORD old;
    VirtualProtect(page, size, PAGE_NOACCESS, &old);
  }
  static void Unmap(void* base, std::size_t) { VirtualFree(base, 0, MEM_RELEASE); }
#else
  static std::size_t PageSize() { return static_cast<std::size_t>(sysconf(_SC_PAGESIZE)); }
  static void* MapReadWrite(std::size_t size) {
    void* map = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
    return map;
  }
  static void ProtectNoAccess(void* page, std::size_t size) { mprotect(page, size, PROT_NONE); }
  static void Unmap(void* base, std::size_t size) { munmap(base, size); }
#endif

  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t dataPages_ = 0;
  float* data_ = nullptr;
};
