/*
 * Manages two heap buffers per string, the UTF-16 text and an 8-bit copy. Changes to the text
 * build the complete new buffer first and only then free the old one. 8-bit input is converted on
 * its way in, while Format prints into the 8-bit copy and converts that into the text. Changing
 * the text by other routes leaves the 8-bit copy stale, so UpdateAnsi must run before that copy is
 * read.
 */
#include "shell/widestring.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "kzstring.h"

namespace {

// Buffers come from the program's global new; a request that cannot be met leaves the
// string as it was.
WCHAR* NewUnits(size_t count) { return new (std::nothrow) WCHAR[count]; }
char* NewBytes(size_t count) { return new (std::nothrow) char[count]; }

// Null counts as length 0, which lets GetLength and AppendWide accept it without a test of their
// own. The unit is the UTF-16 code unit, so a surrogate pair counts as two.
size_t UnitLength(const WCHAR* source) {
  size_t length = 0;
  if (source != nullptr) {
    while (source[length] != 0) ++length;
  }
  return length;
}

// UTF-16 units (terminator included) that the converter produces for an 8-bit text.
size_t WideSizeOf(const char* source) {
  // With no output buffer the call only measures, and -1 makes it read up to the terminator and
  // count it. It returns 0 on failure; the fallback of 1 still gives a buffer of one unit.
  int units = MultiByteToWideChar(CP_ACP, 0, source, -1, nullptr, 0);
  return units > 0 ? static_cast<size_t>(units) : 1;
}

// Bytes (terminator included) that the converter produces for a UTF-16 text.
size_t AnsiSizeOf(const WCHAR* source) {
  // Measured, not derived from the UTF-16 length, because a code page may need more than one byte
  // per unit.
  int bytes = WideCharToMultiByte(CP_ACP, 0, source, -1, nullptr, 0, nullptr, nullptr);
  return bytes > 0 ? static_cast<size_t>(bytes) : 1;
}

// A fresh buffer holding the 8-bit text converted to UTF-16; null when out of memory.
WCHAR* ConvertAnsi(const char* source) {
  size_t units = WideSizeOf(source);
  WCHAR* buffer = NewUnits(units);
  if (buffer != nullptr) KZGetUnicodeString(source, buffer, static_cast<DWORD>(units));
  return buffer;
}

// A fresh buffer holding `first` followed by `second`.
WCHAR* Join(const WCHAR* first, size_t first_length, const WCHAR* second, size_t second_length) {
  // The extra unit is for the terminator written at the end. Neither source has to end at its
  // given length, so part of a longer text can be copied.
  WCHAR* buffer = NewUnits(first_length + second_length + 1);
  if (buffer == nullptr) return nullptr;
  for (size_t i = 0; i < first_length; ++i) buffer[i] = first[i];
  for (size_t i = 0; i < second_length; ++i) buffer[first_length + i] = second[i];
  buffer[first_length + second_length] = 0;
  return buffer;
}

// The null second source is never read, as its length is 0.
WCHAR* CopyUnits(const WCHAR* source, size_t length) { return Join(source, length, nullptr, 0); }

}  // namespace

WideString::WideString() : text(nullptr), ansi(nullptr) {}

// Both pointers must be null before Assign runs, since it frees whatever `text` holds. The 8-bit
// copy is not carried over.
WideString::WideString(const WideString& other) : text(nullptr), ansi(nullptr) { Assign(other.text); }

WideString::WideString(const WCHAR* source) : text(nullptr), ansi(nullptr) { Assign(source); }

WideString::WideString(const char* source) : text(nullptr), ansi(nullptr) { AssignAnsi(source); }

WideString::~WideString() { Clear(); }

WideString& WideString::operator=(const WideString& other) {
  Assign(other.text);
  return *this;
}

// The copy is made before the old buffer goes, so a source inside this string's own
// text (itself included) stays readable.
void WideString::Assign(const WCHAR* source) {
  if (source == nullptr) {
    delete[] text;
    text = nullptr;
    return;
  }
  WCHAR* copy = CopyUnits(source, UnitLength(source));
  if (copy == nullptr) return;
  delete[] text;
  text = copy;
}

void WideString::AssignAnsi(const char* source) {
  if (source == nullptr) {
    delete[] text;
    text = nullptr;
    return;
  }
  // `source` may be this string's own `ansi`, as in Format, because that buffer is not freed here.
  WCHAR* converted = ConvertAnsi(source);
  if (converted == nullptr) return;
  delete[] text;
  text = converted;
}

DWORD WideString::GetLength() const { return static_cast<DWORD>(UnitLength(text)); }

bool WideString::IsEmpty() const { return text == nullptr || text[0] == 0; }

bool WideString::Equals(const WideString& other) const {
  if (text == nullptr || other.text == nullptr) return false;
  size_t i = 0;
  while (text[i] != 0 && text[i] == other.text[i]) ++i;
  // The loop stops at the first difference or at the end of this text, so equal units here mean
  // both ended together: "ab" against "abc" stops at index 2 with 0 against 'c'.
  return text[i] == other.text[i];
}

// The returned pointer stays owned by the string and is valid until the next UpdateAnsi, Format or
// Clear that replaces or frees it.
char* WideString::UpdateAnsi(const WCHAR* source) {
  if (source == nullptr) {
    delete[] ansi;
    ansi = nullptr;
    return nullptr;
  }
  size_t bytes = AnsiSizeOf(source);
  char* converted = NewBytes(bytes);
  // Out of memory hands back the previous copy, which may be null or belong to an earlier text.
  if (converted == nullptr) return ansi;
  KZGetASCString(source, converted, static_cast<DWORD>(bytes));
  delete[] ansi;
  ansi = converted;
  return ansi;
}

// A count beyond the length copies the whole text (null stays null); otherwise the
// result holds the first or last `count` units, a non-null empty text for 0.
WideString WideString::Slice(bool from_right, DWORD count) const {
  WideString result;
  size_t length = UnitLength(text);
  if (count > length) {
    result.Assign(text);
  } else {
    // `count` is at most the length, so the subtraction cannot wrap: the right 2 of "hello" start
    // at index 3. A null text gets here only with count 0, and then nothing is read.
    result.text = CopyUnits(text + (from_right ? length - count : 0), count);
  }
  return result;
}

WideString WideString::Left(DWORD count) const { return Slice(false, count); }

WideString WideString::Right(DWORD count) const { return Slice(true, count); }

WideString& WideString::Append(const WideString& other) { return AppendWide(other.text); }

WideString& WideString::AppendWide(const WCHAR* source) {
  size_t added = UnitLength(source);
  if (added == 0) return *this;
  if (IsEmpty()) {
    Assign(source);
    return *this;
  }
  // Joining before the delete lets a string be appended to itself.
  WCHAR* joined = Join(text, UnitLength(text), source, added);
  if (joined == nullptr) return *this;
  delete[] text;
  text = joined;
  return *this;
}

WideString& WideString::AppendAnsi(const char* source) {
  if (source == nullptr || source[0] == '\0') return *this;
  if (IsEmpty()) {
    AssignAnsi(source);
    return *this;
  }
  WCHAR* converted = ConvertAnsi(source);
  if (converted == nullptr) return *this;
  WCHAR* joined = Join(text, UnitLength(text), converted, UnitLength(converted));
  // Freed before the test on `joined`, so the temporary goes on both paths.
  delete[] converted;
  if (joined == nullptr) return *this;
  delete[] text;
  text = joined;
  return *this;
}

int WideString::Format(const char* format, ...) {
  // The old copy is freed before anything is printed, so neither the format nor an argument may
  // point into this string's `ansi`.
  delete[] ansi;
  ansi = nullptr;
  va_list arguments;
  va_start(arguments, format);
  // Measuring consumes an argument list, so it gets a copy and the original remains for the
  // printing.
  va_list counting;
  va_copy(counting, arguments);
  int length = vsnprintf(nullptr, 0, format, counting);
  va_end(counting);
  if (length >= 0) {
    ansi = NewBytes(static_cast<size_t>(length) + 1);
    if (ansi != nullptr) vsnprintf(ansi, static_cast<size_t>(length) + 1, format, arguments);
  }
  va_end(arguments);
  // If measuring or the allocation failed, `ansi` is null and the text keeps its old value, whose
  // length is returned.
  if (ansi != nullptr) AssignAnsi(ansi);
  return static_cast<int>(GetLength());
}

void WideString::Clear() {
  delete[] text;
  delete[] ansi;
  text = nullptr;
  ansi = nullptr;
}

WideString Concat(const WideString& a, const WideString& b) {
  WideString result(a);
  result.Append(b);
  return result;
}

WideString operator+(const WideString& a, const WideString& b) { return Concat(a, b); }

WCHAR* WideStringCopy(WCHAR* destination, const WCHAR* source) {
  size_t i = 0;
  // The unit is copied before it is tested, so the terminator goes across too; the destination
  // needs room for the length plus one.
  do {
    destination[i] = source[i];
  } while (source[i++] != 0);
  return destination;
}

WCHAR* WideStringCopyN(WCHAR* destination, const WCHAR* source, DWORD count) {
  DWORD i = 0;
  for (; i < count && source[i] != 0; ++i) destination[i] = source[i];
  // Continues from where the copy stopped: "ab" with count 5 writes a, b and three zeros.
  for (; i < count; ++i) destination[i] = 0;
  return destination;
}

// Unlike UnitLength, this does not accept null.
DWORD StringLength(const char* source) {
  DWORD length = 0;
  while (source[length] != '\0') ++length;
  return length;
}
