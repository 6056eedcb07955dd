// The library's one printf-style formatter, with the Windows C run-time's meaning of
// the conversions: in a wide format %s and %ls take a wide (UTF-16) text and %hs and
// %S an 8-bit one; in an 8-bit format %s and %hs take an 8-bit text and %ls and %S a
// wide one. 8-bit texts are in the system code page. "long" is 32 bits, %I64 and %ll
// take 64-bit integers, %p prints 16 upper-case hex digits, %n writes nothing.
#pragma once

#include <cstdarg>

#include "kzdef.h"

namespace kz {

// Formats into `out`, which holds `capacity` units including the terminator; longer
// results are cut and always terminated when capacity > 0. Returns the length the
// whole result has (as vsnprintf does).
size_t FormatWide(WCHAR* out, size_t capacity, const WCHAR* format, va_list args);
size_t FormatAnsi(char* out, size_t capacity, const char* format, va_list args);

}  // namespace kz
