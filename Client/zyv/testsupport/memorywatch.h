// What a stretch of a test left in the tracked allocator: the blocks made while the watch
// ran and still live, each with its size and the stack that made it, and the blocks made
// before it that it saw freed. Meant for the message of a failed count of the tracked
// memory, so the failure names who holds the bytes.
#pragma once

#include <string>

class MemoryWatch {
 public:
  // Starts watching; one watch at a time.
  MemoryWatch();
  ~MemoryWatch();
  MemoryWatch(const MemoryWatch&) = delete;
  MemoryWatch& operator=(const MemoryWatch&) = delete;

  // Stops watching; the report describes what was seen until then.
  void Stop();
  // Stops watching and lists the live blocks made while watching and the earlier blocks
  // freed, each with its size (header included) and stack, and the sum of both.
  std::string Report();
};
