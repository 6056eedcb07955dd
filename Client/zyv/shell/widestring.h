// The game's one string class: UTF-16 text with a cached 8-bit copy in the system code
// page, plus the copy routines the class and other code share.
#pragma once

#include <windows.h>

class WideString {
 public:
  WideString();
  WideString(const WideString& other);
  WideString(const WCHAR* source);
  WideString(const char* source);
  ~WideString();

  WideString& operator=(const WideString& other);

  // A null source clears the text; `ansi` is never touched by these.
  void Assign(const WCHAR* source);
  void AssignAnsi(const char* source);

  DWORD GetLength() const;
  bool IsEmpty() const;
  // Unit-for-unit equality; a null text on either side never equals anything.
  bool Equals(const WideString& other) const;

  // Rebuilds the 8-bit copy from `source` (usually this string's own text) and returns
  // it; a null source drops the copy and returns null.
  char* UpdateAnsi(const WCHAR* source);

  WideString Left(DWORD count) const;
  WideString Right(DWORD count) const;

  WideString& Append(const WideString& other);
  WideString& AppendWide(const WCHAR* source);
  WideString& AppendAnsi(const char* source);

  // printf-style with an 8-bit format; the 8-bit result stays in `ansi`. Returns the
  // new length in UTF-16 units.
  int Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

  void Clear();

  WCHAR* text;  // owned, zero-terminated; null means empty
  char* ansi;   // owned cache, brought up to date only by UpdateAnsi and Format

 private:
  WideString Slice(bool from_right, DWORD count) const;
};

static_assert(sizeof(WideString) == 2 * sizeof(void*), "a wide string is its two buffers");

// A copy of `a` with `b` appended.
WideString Concat(const WideString& a, const WideString& b);
WideString operator+(const WideString& a, const WideString& b);

// Copies with the terminator; returns `destination`.
WCHAR* WideStringCopy(WCHAR* destination, const WCHAR* source);
// Copies at most `count` units, padding with zeros after the source's terminator; adds
// no terminator when the source holds `count` units or more.
WCHAR* WideStringCopyN(WCHAR* destination, const WCHAR* source, DWORD count);
// Byte length of a zero-terminated 8-bit text.
DWORD StringLength(const char* source);
