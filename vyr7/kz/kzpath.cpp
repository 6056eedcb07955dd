// Path splitting and separator conversion of both widths. A path ends at its
// terminator or at the first tab, line feed or carriage return, so a name read from a
// line of text carries no line end.
#include "kzstring.h"

namespace {

// Longest file-name or directory result, in units.
constexpr size_t kPathLimit = MAX_PATH - 1;

template <typename Char>
bool EndsPath(Char c) {
  return c == 0 || c == '\t' || c == '\n' || c == '\r';
}

template <typename Char>
bool IsSeparator(Char c) {
  return c == '\\' || c == '/';
}

// Units in the path, and the position just behind its last separator (0 when none).
template <typename Char>
size_t Scan(const Char* path, size_t* after_last_separator) {
  size_t length = 0;
  *after_last_separator = 0;
  for (; !EndsPath(path[length]); ++length)
    if (IsSeparator(path[length])) *after_last_separator = length + 1;
  return length;
}

template <typename Char>
Char* CopyRange(Char* destination, const Char* source, size_t count) {
  if (count > kPathLimit) count = kPathLimit;
  for (size_t i = 0; i < count; ++i) destination[i] = source[i];
  destination[count] = 0;
  return destination;
}

template <typename Char>
Char* GetFileName(Char* destination, const Char* path) {
  size_t start;
  size_t length = Scan(path, &start);
  return CopyRange(destination, path + start, length - start);
}

template <typename Char>
Char* GetDirName(Char* destination, const Char* path) {
  size_t end;
  Scan(path, &end);
  return CopyRange(destination, path, end);
}

// Copies the path with each separator mapped by `map`.
template <typename Char, typename Map>
Char* MapSeparators(Char* destination, const Char* path, Map map) {
  size_t i = 0;
  for (; !EndsPath(path[i]); ++i) destination[i] = IsSeparator(path[i]) ? map(path[i]) : path[i];
  destination[i] = 0;
  return destination;
}

template <typename Char>
Char* ToWin32(Char* destination, const Char* path) {
  return MapSeparators(destination, path, [](Char) { return static_cast<Char>('\\'); });
}

template <typename Char>
Char* FromWin32(Char* destination, const Char* path) {
  return MapSeparators(destination, path, [](Char) { return static_cast<Char>('/'); });
}

template <typename Char>
Char* Exchange(Char* destination, const Char* path) {
  return MapSeparators(destination, path, [](Char c) { return static_cast<Char>(c == '/' ? '\\' : '/'); });
}

}  // namespace

WCHAR* KZFileStringGetFileName(WCHAR* destination, const WCHAR* path) { return GetFileName(destination, path); }
char* KZFileStringGetFileNameASC(char* destination, const char* path) { return GetFileName(destination, path); }

WCHAR* KZFileStringGetDirName(WCHAR* destination, const WCHAR* path) { return GetDirName(destination, path); }
char* KZFileStringGetDirNameASC(char* destination, const char* path) { return GetDirName(destination, path); }

WCHAR* KZFileStringGetWin32Path(WCHAR* destination, const WCHAR* path) { return ToWin32(destination, path); }
char* KZFileStringGetWin32PathASC(char* destination, const char* path) { return ToWin32(destination, path); }

WCHAR* KZFileStringGetPathFromWin32(WCHAR* destination, const WCHAR* path) { return FromWin32(destination, path); }
char* KZFileStringGetPathFromWin32ASC(char* destination, const char* path) { return FromWin32(destination, path); }

WCHAR* KZFileStringConvertPath(WCHAR* destination, const WCHAR* path) { return Exchange(destination, path); }
char* KZFileStringConvertPathASC(char* destination, const char* path) { return Exchange(destination, path); }
