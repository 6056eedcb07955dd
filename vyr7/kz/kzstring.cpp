// The text routines of both widths, written once over the unit type.
#include <algorithm>
#include <cstdarg>
#include <cstdint>

#include "kzerror.h"
#include "kzformat.h"
#include "kzstring.h"

namespace {

// Counts units, not characters, and leaves out the terminator: a surrogate pair or a double-byte
// character counts as 2.
template <typename Char>
size_t Length(const Char* text) {
  size_t length = 0;
  while (text[length] != 0) ++length;
  return length;
}

// True when the source has at least `count` units (it is not read past its end).
template <typename Char>
bool HasAtLeast(const Char* text, size_t count) {
  // For "abc" a count of 3 passes and 4 fails; a count of 0 passes even on an empty text.
  for (size_t i = 0; i < count; ++i)
    if (text[i] == 0) return false;
  return true;
}

// Copies front to back, so the destination may be the source itself or lie before it. One that
// begins inside the source would overwrite the terminator the loop is looking for.
template <typename Char>
Char* Copy(Char* destination, const Char* source) {
  size_t i = 0;
  for (; source[i] != 0; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

// Writes exactly n units. "abc" with n 5 is padded with two zeros; with n 2 only "ab" is written
// and no terminator follows.
template <typename Char>
Char* CopyLength(Char* destination, const Char* source, DWORD n) {
  DWORD i = 0;
  for (; i < n && source[i] != 0; ++i) destination[i] = source[i];
  for (; i < n; ++i) destination[i] = 0;
  return destination;
}

// Copies at most n units and terminates.
template <typename Char>
Char* CopyTerminated(Char* destination, const Char* source, size_t n) {
  size_t i = 0;
  for (; i < n && source[i] != 0; ++i) destination[i] = source[i];
  // i is at most n here, so the destination needs room for n + 1 units.
  destination[i] = 0;
  return destination;
}

// Returns 1 for equal and 0 for different, unlike strcmp, and gives no ordering.
template <typename Char>
int Compare(const Char* a, const Char* b) {
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  // The loop ended at a difference or at the end of a, so the units are equal here only if both
  // texts ended. "ab" against "abc" compares the terminator with 'c' and gives 0.
  return *a == *b ? 1 : 0;
}

template <typename Char>
int CompareLength(const Char* a, const Char* b, DWORD n) {
  for (DWORD i = 0; i < n; ++i) {
    if (a[i] != b[i]) return 0;
    // The units are known to be equal at this point, so a zero means both texts ended together
    // before n. An n of 0 compares nothing and counts as equal.
    if (a[i] == 0) return 1;
  }
  return 1;
}

// In UTF-16 a high surrogate followed by a low one forms a single character; either one alone is
// treated as one unit.
bool IsHighSurrogate(WCHAR unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(WCHAR unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Lead bytes of the system code page's double-byte characters.
bool IsLeadByte(char c) {
  // char may be signed, in which case bytes from 0x80 up are negative and would fail the range
  // test without the cast.
  auto byte = static_cast<unsigned char>(c);
  return byte >= 0x81 && byte <= 0xFE;
}

// Units of the character that begins at text (1 or 2).
size_t CharacterUnits(const WCHAR* text) { return IsHighSurrogate(text[0]) && IsLowSurrogate(text[1]) ? 2 : 1; }
// A lead byte right before the terminator counts as one unit, so callers stepping by this result
// do not jump over the end.
size_t CharacterUnits(const char* text) { return IsLeadByte(text[0]) && text[1] != '\0' ? 2 : 1; }

// Reverses the units of every two-unit character first, so that reversing the whole
// text puts them back in order.
template <typename Char>
Char* Reverse(Char* text) {
  size_t length = 0;
  while (text[length] != 0) {
    size_t units = CharacterUnits(text + length);
    // With L and T as a lead and trail byte, "A L T B" becomes "A T L B" here, and the full
    // reversal then gives "B L T A", with the pair in its proper order.
    if (units == 2) std::swap(text[length], text[length + 1]);
    length += units;
  }
  std::reverse(text, text + length);
  return text;
}

template <typename Char>
Char* GetLeft(Char* destination, const Char* source, DWORD n) {
  return CopyTerminated(destination, source, n);
}

template <typename Char>
Char* GetRight(Char* destination, const Char* source, DWORD n) {
  size_t length = Length(source);
  // The comparison keeps the unsigned subtraction from wrapping when n exceeds the length. "hello"
  // with n 2 skips 3 and gives "lo"; with n 9 the whole text is copied.
  size_t skip = length > n ? length - n : 0;
  return Copy(destination, source + skip);
}

template <typename Char>
Char* GetMid(Char* destination, const Char* source, DWORD start, DWORD n) {
  // A start beyond the end gives an empty text instead of reading past the terminator. "hello"
  // with start 1 and n 3 gives "ell"; a start of 5 passes the test and copies nothing.
  if (!HasAtLeast(source, start)) {
    destination[0] = 0;
    return destination;
  }
  return CopyTerminated(destination, source + start, n);
}

// The C locale's lower-case mapping, which is all the C library's towlower does there.
WCHAR LowerCase(WCHAR c) { return c >= u'A' && c <= u'Z' ? static_cast<WCHAR>(c + (u'a' - u'A')) : c; }

// These two overloads decide how Find compares: wide searches ignore the case of ASCII letters,
// narrow searches are exact.
bool SameCharacter(WCHAR a, WCHAR b) { return a == b || LowerCase(a) == LowerCase(b); }
bool SameCharacter(char a, char b) { return a == b; }

// True when the whole pattern matches at text (within the text).
template <typename Char>
bool MatchesAt(const Char* text, const Char* pattern) {
  // The end of the text is tested before the units are compared, so a pattern longer than the rest
  // fails without reading on. An empty pattern matches.
  for (size_t k = 0; pattern[k] != 0; ++k)
    if (text[k] == 0 || !SameCharacter(text[k], pattern[k])) return false;
  return true;
}

template <typename Char>
int Find(const Char* text, const Char* pattern, int start) {
  // A null argument and a failed search are told apart by the error code they set.
  if (text == nullptr || pattern == nullptr) {
    KZErrorSetCode(KZ_ERROR_INVALID_ARGUMENT);
    return -1;
  }
  // A start before the text or beyond its end has nothing to match.
  if (start >= 0 && HasAtLeast(text, static_cast<size_t>(start))) {
    // p stops before the terminator, so even an empty pattern is not found when start is at the
    // end of the text.
    for (size_t p = static_cast<size_t>(start); text[p] != 0; ++p)
      if (MatchesAt(text + p, pattern)) return static_cast<int>(start - static_cast<int64_t>(p));
  }
  KZErrorSetCode(KZ_ERROR_NOT_FOUND);
  return -1;
}

template <typename Char>
bool InSet(Char c, const Char* set) {
  for (; *set != 0; ++set)
    if (*set == c) return true;
  return false;
}

WCHAR* RemoveChr(WCHAR* text, const WCHAR* set) {
  // out never gets ahead of in, so the text can be compacted in place: "a-b-c" with the set "-"
  // becomes "abc".
  WCHAR* out = text;
  for (const WCHAR* in = text; *in != 0; ++in)
    if (!InSet(*in, set)) *out++ = *in;
  *out = 0;
  return text;
}

// Double-byte characters are copied whole: their trail bytes may equal ASCII letters.
char* RemoveChr(char* text, const char* set) {
  char* out = text;
  const char* in = text;
  while (*in != '\0') {
    // A result of 2 means the second byte is not the terminator, so copying both stays within the
    // text. Only single-byte characters are looked up in the set.
    if (CharacterUnits(in) == 2) {
      *out++ = *in++;
      *out++ = *in++;
    } else if (InSet(*in, set)) {
      ++in;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
  return text;
}

}  // namespace

DWORD KZStringGetLength(const WCHAR* text) { return static_cast<DWORD>(Length(text)); }
DWORD KZStringGetLengthASC(const char* text) { return static_cast<DWORD>(Length(text)); }

WCHAR* KZStringCopy(WCHAR* destination, const WCHAR* source) { return Copy(destination, source); }
char* KZStringCopyASC(char* destination, const char* source) { return Copy(destination, source); }

WCHAR* KZStringCopyLength(WCHAR* destination, const WCHAR* source, DWORD n) {
  return CopyLength(destination, source, n);
}
char* KZStringCopyLengthASC(char* destination, const char* source, DWORD n) {
  return CopyLength(destination, source, n);
}

WCHAR* KZStringAppend(WCHAR* destination, const WCHAR* source) {
  // The copy begins on the old terminator, and the caller provides room for both texts. Appending
  // a text to itself would overwrite the terminator that ends the copy.
  Copy(destination + Length(destination), source);
  return destination;
}
char* KZStringAppendASC(char* destination, const char* source) {
  Copy(destination + Length(destination), source);
  return destination;
}

// n limits the units added, not the total: "ab" with "cdef" and n 2 becomes "abcd". The room
// needed is the old length plus n plus 1.
WCHAR* KZStringAppendLength(WCHAR* destination, const WCHAR* source, DWORD n) {
  CopyTerminated(destination + Length(destination), source, n);
  return destination;
}
char* KZStringAppendLengthASC(char* destination, const char* source, DWORD n) {
  CopyTerminated(destination + Length(destination), source, n);
  return destination;
}

int KZStringCompare(const WCHAR* a, const WCHAR* b) { return Compare(a, b); }
int KZStringCompareASC(const char* a, const char* b) { return Compare(a, b); }

int KZStringCompareLength(const WCHAR* a, const WCHAR* b, DWORD n) { return CompareLength(a, b, n); }
int KZStringCompareLengthASC(const char* a, const char* b, DWORD n) { return CompareLength(a, b, n); }

WCHAR* KZStringReverse(WCHAR* text) { return Reverse(text); }
char* KZStringReverseASC(char* text) { return Reverse(text); }

char* KZStringUpperASC(char* text) {
  for (char* c = text; *c != '\0';) {
    // A trail byte can have the value of a letter from a to z, so double-byte characters are
    // stepped over whole; changing that byte would turn them into other characters.
    if (CharacterUnits(c) == 2) {
      c += 2;
      continue;
    }
    if (*c >= 'a' && *c <= 'z') *c = static_cast<char>(*c - ('a' - 'A'));
    ++c;
  }
  return text;
}

WCHAR* KZStringGetLeft(WCHAR* destination, const WCHAR* source, DWORD n) { return GetLeft(destination, source, n); }
char* KZStringGetLeftASC(char* destination, const char* source, DWORD n) { return GetLeft(destination, source, n); }

WCHAR* KZStringGetRight(WCHAR* destination, const WCHAR* source, DWORD n) {
  return GetRight(destination, source, n);
}
char* KZStringGetRightASC(char* destination, const char* source, DWORD n) { return GetRight(destination, source, n); }

WCHAR* KZStringGetMid(WCHAR* destination, const WCHAR* source, DWORD start, DWORD n) {
  return GetMid(destination, source, start, n);
}
char* KZStringGetMidASC(char* destination, const char* source, DWORD start, DWORD n) {
  return GetMid(destination, source, start, n);
}

int KZStringFind(const WCHAR* text, const WCHAR* pattern, int start) { return Find(text, pattern, start); }
int KZStringFindASC(const char* text, const char* pattern, int start) { return Find(text, pattern, start); }

WCHAR* KZStringRemoveChr(WCHAR* text, const WCHAR* set) { return RemoveChr(text, set); }
char* KZStringRemoveChrASC(char* text, const char* set) { return RemoveChr(text, set); }

int KZStringFormat(WCHAR* destination, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  // SIZE_MAX sets no limit on the output, so the destination must have room for the whole result
  // and its terminator.
  size_t length = kz::FormatWide(destination, SIZE_MAX, format, args);
  va_end(args);
  return static_cast<int>(length);
}

int KZStringFormatASC(char* destination, const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t length = kz::FormatAnsi(destination, SIZE_MAX, format, args);
  va_end(args);
  return static_cast<int>(length);
}

int KZStringFormatLength(WCHAR* destination, DWORD length, const WCHAR* format, ...) {
  va_list args;
  va_start(args, format);
  size_t full = kz::FormatWide(destination, length, format, args);
  va_end(args);
  // The result is capped at the units that fit beside the terminator: a full length of 25 in a
  // buffer of 10 returns 9. A length of 0 is handled apart because length - 1 would wrap round to
  // the largest DWORD.
  return length == 0 ? 0 : static_cast<int>(std::min<size_t>(full, length - 1));
}

int KZStringFormatLengthASC(char* destination, DWORD length, const char* format, ...) {
  va_list args;
  va_start(args, format);
  size_t full = kz::FormatAnsi(destination, length, format, args);
  va_end(args);
  return length == 0 ? 0 : static_cast<int>(std::min<size_t>(full, length - 1));
}

int KZStringLoadResource(HMODULE module, UINT id, WCHAR* buffer, int length) {
  // A null module selects the program's executable, so a DLL has to pass its own handle to reach
  // its own strings.
  return LoadStringW(module != nullptr ? module : GetModuleHandleW(nullptr), id, buffer, length);
}

int KZStringLoadResourceASC(HMODULE module, UINT id, char* buffer, int length) {
  // The ANSI call delivers the text in the system code page, and length counts bytes here.
  return LoadStringA(module != nullptr ? module : GetModuleHandleA(nullptr), id, buffer, length);
}
