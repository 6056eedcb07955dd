// The game's global allocation operators: every object the game makes with `new` is a
// zero-filled block of the tracked allocator, listed in the leak report under the source
// file and line the tagged forms give ("nofile" and 0 for the plain ones).
#pragma once

#include <cstddef>

void* operator new(std::size_t size, const char* file, int line);
void* operator new[](std::size_t size, const char* file, int line);
// Called only when a constructor of an object made by the tagged forms throws.
void operator delete(void* data, const char* file, int line) noexcept;
void operator delete[](void* data, const char* file, int line) noexcept;
