// Texts in the system code page bounded to a number of bytes: every cut ends on a whole
// character, so a double-byte character is kept or left out, never split, and the same
// typed text gives the same bytes wherever it is bounded.
#pragma once

#include <cstddef>
#include <string>

// The length of the longest start of `text` (up to its terminator, reading no byte at or
// past `limit`) that fits in `limit` bytes and ends on a whole character; 0 for null.
size_t WholeCharacterBytes(const char* text, size_t limit);
// That start.
std::string BoundedBytes(const char* text, size_t limit);
