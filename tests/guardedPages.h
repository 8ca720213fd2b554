// Buffers that end exactly at, or start right after, an inaccessible page, so
// that a read past the end (or before the start) faults at once.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>

class GuardedBuffer {
 public:
  enum class Side { EndsAtGuard, StartsAfterGuard };

  GuardedBuffer(const float* values, std::size_t count, Side side) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = count * sizeof(float);
    dataPages_ = (bytes + page - 1) / page + 1;
    size_ = (dataPages_ + 1) * page;
    void* map = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<char*>(map);
    char* guard;
    if (side == Side::EndsAtGuard) {
      guard = base_ + dataPages_ * page;
      data_ = reinterpret_cast<float*>(guard - bytes);
    } else {
      guard = base_;
      data_ = reinterpret_cast<float*>(base_ + page);
    }
    if (count) std::memcpy(data_, values, bytes);
    mprotect(guard, page, PROT_NONE);
  }
  ~GuardedBuffer() { munmap(base_, size_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  const float* data() const { return data_; }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::size_t dataPages_ = 0;
  float* data_ = nullptr;
};
