// Handles of the kernel objects this layer makes (threads, events), and the tagged
// handles of open files, which wrap a descriptor without any allocation so that the
// crash path can open its dump file from a signal handler.
#pragma once

#include <atomic>

#include "win32/winbase.h"

namespace bxwin {

class KernelObject {
 public:
  virtual ~KernelObject() = default;
  // Waits up to `milliseconds` for the object to be signalled: WAIT_OBJECT_0,
  // WAIT_TIMEOUT or WAIT_FAILED.
  virtual DWORD Wait(DWORD milliseconds) = 0;

  void AddRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

 private:
  std::atomic<int> refs_{1};
};

inline bool IsFileHandle(HANDLE handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  return (value & 3u) == 1u && handle != INVALID_HANDLE_VALUE;
}
inline HANDLE FileHandleFromDescriptor(int fd) {
  return reinterpret_cast<HANDLE>((static_cast<uintptr_t>(fd) << 2) | 1u);
}
inline int DescriptorFromFileHandle(HANDLE handle) {
  return static_cast<int>(reinterpret_cast<uintptr_t>(handle) >> 2);
}

// Pseudo handles, as the real platform hands them out.
inline HANDLE CurrentProcessPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1)); }
inline HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2)); }

inline KernelObject* ObjectFromHandle(HANDLE handle) {
  auto value = reinterpret_cast<uintptr_t>(handle);
  if (handle == nullptr || (value & 3u) != 0) return nullptr;
  return static_cast<KernelObject*>(handle);
}

// Converts between milliseconds (INFINITE allowed) and an absolute deadline.
struct Deadline {
  explicit Deadline(DWORD milliseconds);
  bool infinite;
  struct timespec when;
};

}  // namespace bxwin
