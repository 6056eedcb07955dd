// Strings and code pages: zero-terminated texts in two forms, wide (UTF-16 units, the
// plain names) and 8-bit in the system code page (CP949, the names ending in ASC);
// path splitting and separator conversion; the command-line option parser; the
// conversions between the system code page and wide text; and conversions between
// UTF-16 and twelve named character sets.
//
// Every routine writes into a buffer the caller supplies; unless a length argument is
// named, that buffer must hold the whole result. Lengths and positions count units:
// 16-bit units in the wide routines, bytes in the 8-bit ones.
#pragma once

#include "kzdef.h"

// ---- command-line options ----

#define KZ_CMDOPTION_NAME_SIZE 21u
#define KZ_CMDOPTION_VALUE_SIZE 260u

// One parsed option "/name=value" or "-name=value": the name is cut to 20 characters,
// the value to 259; the value is empty when the argument holds no '='. Both are in the
// system code page.
struct __KZCMDOPTION {
  char name[KZ_CMDOPTION_NAME_SIZE];
  char value[KZ_CMDOPTION_VALUE_SIZE];
};

// ---- character sets of the iconv conversions ----

enum KZICONVCODE {
  KZICONV_UTF8 = 0,      // "UTF-8"
  KZICONV_UTF16LE = 1,   // "UTF-16LE"
  KZICONV_ASCII = 2,     // "ASCII"
  KZICONV_EUCKR = 3,     // "EUC-KR"
  KZICONV_CP949 = 4,     // "CP949"
  KZICONV_EUCJP = 5,     // "EUC-JP"
  KZICONV_SHIFTJIS = 6,  // "SHIFT_JIS"
  KZICONV_CP932 = 7,     // "CP932"
  KZICONV_EUCCN = 8,     // "EUC-CN"
  KZICONV_EUCTW = 9,     // "EUC-TW"
  KZICONV_BIG5 = 10,     // "BIG5"
  KZICONV_CP950 = 11     // "CP950"
};

// ---- text routines (wide, then 8-bit) ----

KZAPI DWORD KZStringGetLength(const WCHAR* text);
KZAPI DWORD KZStringGetLengthASC(const char* text);
// Copies with the terminator; returns the destination.
KZAPI WCHAR* KZStringCopy(WCHAR* destination, const WCHAR* source);
KZAPI char* KZStringCopyASC(char* destination, const char* source);
// Copies at most n units; a shorter source is followed by zeros up to n units; no
// terminator is added when the source holds n or more units. Returns the destination.
KZAPI WCHAR* KZStringCopyLength(WCHAR* destination, const WCHAR* source, DWORD n);
KZAPI char* KZStringCopyLengthASC(char* destination, const char* source, DWORD n);
KZAPI WCHAR* KZStringAppend(WCHAR* destination, const WCHAR* source);
KZAPI char* KZStringAppendASC(char* destination, const char* source);
// Appends at most n units and terminates.
KZAPI WCHAR* KZStringAppendLength(WCHAR* destination, const WCHAR* source, DWORD n);
KZAPI char* KZStringAppendLengthASC(char* destination, const char* source, DWORD n);
// 1 when equal, 0 otherwise; case counts.
KZAPI int KZStringCompare(const WCHAR* a, const WCHAR* b);
KZAPI int KZStringCompareASC(const char* a, const char* b);
// 1 when the first n units are equal (n = 0 gives 1), 0 otherwise.
KZAPI int KZStringCompareLength(const WCHAR* a, const WCHAR* b, DWORD n);
KZAPI int KZStringCompareLengthASC(const char* a, const char* b, DWORD n);
// Reverses the characters in place and returns the text; a surrogate pair (wide) or a
// double-byte character (8-bit) stays whole.
KZAPI WCHAR* KZStringReverse(WCHAR* text);
KZAPI char* KZStringReverseASC(char* text);
// Turns a-z into A-Z in place and returns the text; double-byte characters are kept.
KZAPI char* KZStringUpperASC(char* text);
// The first n units, terminated; the whole source when it is shorter.
KZAPI WCHAR* KZStringGetLeft(WCHAR* destination, const WCHAR* source, DWORD n);
KZAPI char* KZStringGetLeftASC(char* destination, const char* source, DWORD n);
// The last n units, terminated; the whole source when it is shorter.
KZAPI WCHAR* KZStringGetRight(WCHAR* destination, const WCHAR* source, DWORD n);
KZAPI char* KZStringGetRightASC(char* destination, const char* source, DWORD n);
// n units from start (fewer when the source ends first), terminated; an empty text when
// the source is shorter than start.
KZAPI WCHAR* KZStringGetMid(WCHAR* destination, const WCHAR* source, DWORD start, DWORD n);
KZAPI char* KZStringGetMidASC(char* destination, const char* source, DWORD start, DWORD n);
// Looks for the pattern at every position p from start on and returns start - p for the
// first match: 0 when the pattern begins exactly at start, negative when it begins later.
// Returns -1 with 0x10013 when nothing matches (a match one position on also gives -1)
// or when start lies outside the text, and -1 with 0x10010 for a null text or pattern.
// An empty pattern matches at start when the text has a character there. The wide
// routine also takes two characters as equal when their lower-case forms (A-Z to a-z,
// as the C library's towlower in the C locale) are equal; the 8-bit one compares exactly.
KZAPI int KZStringFind(const WCHAR* text, const WCHAR* pattern, int start);
KZAPI int KZStringFindASC(const char* text, const char* pattern, int start);
// Removes in place every character that occurs in the set; returns the text. The 8-bit
// routine compares single bytes and leaves double-byte characters whole.
KZAPI WCHAR* KZStringRemoveChr(WCHAR* text, const WCHAR* set);
KZAPI char* KZStringRemoveChrASC(char* text, const char* set);

// ---- numbers ----

// Skip tabs, line feeds, carriage returns and spaces, take one optional sign, then
// accumulate decimal digits up to the first other character, wrapping in the result's
// width. The wide routines also take the decimal digits of the Unicode scripts
// (Arabic-Indic to Mongolian, and the full-width ones); the 8-bit ones take 0-9 only.
KZAPI INT KZStringToInt32(const WCHAR* text);
KZAPI INT KZStringToInt32ASC(const char* text);
KZAPI LONGLONG KZStringToInt64(const WCHAR* text);
KZAPI LONGLONG KZStringToInt64ASC(const char* text);
// The same blanks, then 0-9, A-F and a-f up to the first other character; no sign and
// no "0x" prefix (a leading "0x" gives 0).
KZAPI DWORD KZStringHexToInt32(const WCHAR* text);
KZAPI DWORD KZStringHexToInt32ASC(const char* text);
// The C library's text-to-double conversion, always with the C locale's decimal point.
KZAPI double KZStringToDouble(const WCHAR* text);
KZAPI double KZStringToDoubleASC(const char* text);
KZAPI double KZStringToFloat(const WCHAR* text);
KZAPI double KZStringToFloatASC(const char* text);

// ---- formatting (the library's printf: in wide formats %s is wide, %hs 8-bit) ----

// The destination must hold the whole result. Returns the number of units written
// before the terminator.
KZAPI int KZStringFormat(WCHAR* destination, const WCHAR* format, ...);
KZAPI int KZStringFormatASC(char* destination, const char* format, ...);
// Writes at most length units including the terminator (longer results are cut and
// terminated). Returns the number of units written before the terminator.
KZAPI int KZStringFormatLength(WCHAR* destination, DWORD length, const WCHAR* format, ...);
KZAPI int KZStringFormatLengthASC(char* destination, DWORD length, const char* format, ...);

// ---- string resources ----

// The string resource `id` of `module` (null: the executable) into buffer; returns the
// number of units copied, 0 when there is no such string.
KZAPI int KZStringLoadResource(HMODULE module, UINT id, WCHAR* buffer, int length);
KZAPI int KZStringLoadResourceASC(HMODULE module, UINT id, char* buffer, int length);

// ---- command-line options ----

// Parses argv[1..count-1]: each argument that begins with '/' or '-' fills the next
// record. Returns `count` zero-filled records (untracked) of which *out_count are
// filled, or null when they cannot be allocated (*out_count 0). The wide routine
// converts each argument to the system code page (at most 259 bytes) first. Release
// the records with KZStringCloseOption.
KZAPI __KZCMDOPTION* KZStringParseOption(const WCHAR* const* argv, int count, int* out_count);
KZAPI __KZCMDOPTION* KZStringParseOptionASC(const char* const* argv, int count, int* out_count);
KZAPI void KZStringCloseOption(__KZCMDOPTION* options);
KZAPI void KZStringCloseOptionASC(__KZCMDOPTION* options);
// The process's command line split into arguments as CommandLineToArgvW splits it;
// release the array with LocalFree.
KZAPI WCHAR** KZStringParseWin32Argv(int* out_count);

// ---- paths ----
// Separators are '\' and '/'; a tab, line feed or carriage return ends the path as the
// terminator does. The file-name and directory results are cut to 259 units.

// The text after the last separator (the whole path when it holds none).
KZAPI WCHAR* KZFileStringGetFileName(WCHAR* destination, const WCHAR* path);
KZAPI char* KZFileStringGetFileNameASC(char* destination, const char* path);
// The text up to and including the last separator; empty when the path holds none.
KZAPI WCHAR* KZFileStringGetDirName(WCHAR* destination, const WCHAR* path);
KZAPI char* KZFileStringGetDirNameASC(char* destination, const char* path);
// Every '/' turned into '\'.
KZAPI WCHAR* KZFileStringGetWin32Path(WCHAR* destination, const WCHAR* path);
KZAPI char* KZFileStringGetWin32PathASC(char* destination, const char* path);
// Every '\' turned into '/'.
KZAPI WCHAR* KZFileStringGetPathFromWin32(WCHAR* destination, const WCHAR* path);
KZAPI char* KZFileStringGetPathFromWin32ASC(char* destination, const char* path);
// '\' and '/' exchanged.
KZAPI WCHAR* KZFileStringConvertPath(WCHAR* destination, const WCHAR* path);
KZAPI char* KZFileStringConvertPathASC(char* destination, const char* path);

// ---- code pages ----

// Converts system-code-page text to wide text in `buffer` (`length` units); the
// result is cut to the buffer and always terminated. Returns the buffer.
KZAPI WCHAR* KZGetUnicodeString(const char* text, WCHAR* buffer, DWORD length);
// Converts wide text to the system code page in `buffer` (`length` bytes), cut to
// whole characters and always terminated. Returns the buffer.
KZAPI char* KZGetASCString(const WCHAR* text, char* buffer, DWORD length);
// Converts `bytes` bytes in the character set `code` to UTF-16. At most `capacity`
// units are converted and a zero unit is written behind them, so the buffer must hold
// capacity + 1 units. A conversion error or a full buffer ends the conversion and keeps
// what was converted. Returns the buffer; null for a null source or buffer, and null
// with 0x10012 when the conversion cannot be opened.
KZAPI WCHAR* KZIconvGetUnicode(const char* source, DWORD bytes, WCHAR* buffer, DWORD capacity, KZICONVCODE code);
// Converts `count` UTF-16 units to the character set `code`: at most `capacity` bytes
// and a zero byte behind them (the buffer holds capacity + 1 bytes); otherwise as above.
KZAPI char* KZIconvGetASC(const WCHAR* source, DWORD count, char* buffer, DWORD capacity, KZICONVCODE code);
