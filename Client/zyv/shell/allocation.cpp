// The global allocation operators over the tracked allocator. They replace the C++
// runtime's for the whole process, so every block handed out by `new` and every block
// given to `delete` is one of the allocator's, whichever library makes or frees it.
// Only the program's own objects join the leak list, though: what the libraries it
// loads keep until the end of the process is theirs to release, and would bury the
// program's own leaks in the report.
#include "shell/allocation.h"

#include <new>

#include "kzmemory.h"

// The bounds of the running program's code, from the linker.
extern "C" char __executable_start[];
extern "C" char etext[];

namespace {

const char* const kPlainFile = "nofile";
const char* const kFunctionText = "(new)";

int IsProgramCode(const void* caller) {
  return caller >= static_cast<const void*>(__executable_start) && caller < static_cast<const void*>(etext);
}

// Blocks beyond what the allocator's 32-bit sizes reach fail like any other shortage.
void* TryAllocate(std::size_t size, const char* file, int line, const void* caller) {
  if (size > 0xFFFFFFFFu) return nullptr;
  return KZMalloc(static_cast<DWORD>(size), 1, IsProgramCode(caller), file, line, kFunctionText);
}

// As the runtime's operators do: the new-handler is asked for memory until it gives up.
void* Allocate(std::size_t size, const char* file, int line, const void* caller) {
  for (;;) {
    if (void* data = TryAllocate(size, file, line, caller)) return data;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* AllocateNoThrow(std::size_t size, const void* caller) noexcept {
  try {
    return Allocate(size, kPlainFile, 0, caller);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// Deleting null is a no-op and must not touch the caller's error code.
void Release(void* data) noexcept {
  if (data != nullptr) KZFree(data);
}

}  // namespace

// Each operator takes its own caller's address: whose code asks is what decides.
#define ZYV_CALLER __builtin_return_address(0)

void* operator new(std::size_t size) { return Allocate(size, kPlainFile, 0, ZYV_CALLER); }
void* operator new[](std::size_t size) { return Allocate(size, kPlainFile, 0, ZYV_CALLER); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, ZYV_CALLER); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size, ZYV_CALLER); }
void* operator new(std::size_t size, const char* file, int line) { return Allocate(size, file, line, ZYV_CALLER); }
void* operator new[](std::size_t size, const char* file, int line) { return Allocate(size, file, line, ZYV_CALLER); }

void operator delete(void* data) noexcept { Release(data); }
void operator delete[](void* data) noexcept { Release(data); }
void operator delete(void* data, std::size_t) noexcept { Release(data); }
void operator delete[](void* data, std::size_t) noexcept { Release(data); }
void operator delete(void* data, const std::nothrow_t&) noexcept { Release(data); }
void operator delete[](void* data, const std::nothrow_t&) noexcept { Release(data); }
void operator delete(void* data, const char*, int) noexcept { Release(data); }
void operator delete[](void* data, const char*, int) noexcept { Release(data); }
