// The extensions of the Microsoft C run-time the code calls: case-blind comparison of
// 8-bit texts and number conversion bound to a locale object rather than the
// process's current locale.
#pragma once

#include <clocale>

// Compares as the C locale's tolower does; 0 when equal.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, size_t count);

// A locale object; _create_locale(LC_ALL, "C") gives the C locale whatever the
// process's own locale is. Null when the locale is not known.
struct __bxlocale;
typedef __bxlocale* _locale_t;
_locale_t _create_locale(int category, const char* name);
void _free_locale(_locale_t locale);

// strtod under the given locale's decimal point.
double _strtod_l(const char* text, char** end, _locale_t locale);
